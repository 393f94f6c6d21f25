#include "xdotool.h"

#include "support/processrunner.h"

#include <QWidget>

namespace xdo {

bool Run(const QStringList& arguments)
{
    const testsupport::ProcessResult result =
        testsupport::RunCommand(QStringLiteral("xdotool"), arguments, 20000);
    return result.finished && result.exitCode == 0;
}

bool MoveTo(QPoint global)
{
    return Run(
        {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

bool MoveOnto(const QWidget* widget)
{
    return MoveTo(widget->mapToGlobal(widget->rect().center()));
}

bool Click(int repeat)
{
    return Run({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat),
                QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
}

bool Key(const QString& keyName)
{
    return Run({QStringLiteral("key"), keyName});
}

} // namespace xdo

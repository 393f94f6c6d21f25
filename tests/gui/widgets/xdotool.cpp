#include "xdotool.h"

#include "support/processrunner.h"

#include <QWidget>

namespace xdo {

bool run(const QStringList& arguments)
{
    const testsupport::ProcessResult result =
        testsupport::RunCommand(QStringLiteral("xdotool"), arguments, 20000);
    return result.finished && result.exitCode == 0;
}

bool moveTo(QPoint global)
{
    return run(
        {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

bool moveOnto(const QWidget* widget)
{
    return moveTo(widget->mapToGlobal(widget->rect().center()));
}

bool click(int repeat)
{
    return run({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat),
                QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
}

bool key(const QString& keyName)
{
    return run({QStringLiteral("key"), keyName});
}

} // namespace xdo

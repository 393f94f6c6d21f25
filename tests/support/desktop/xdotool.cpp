#include "support/desktop/xdotool.h"

#include "support/processrunner.h"

#include <QWidget>

namespace xdo {

bool run(const QStringList& arguments)
{
    const testsupport::ProcessResult result =
        testsupport::runCommand(QStringLiteral("xdotool"), arguments, 20000);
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

bool keys(const QStringList& keyNames)
{
    for (const QString& keyName : keyNames) {
        if (!key(keyName))
            return false;
    }
    return true;
}

bool typeLetters(const QString& letters)
{
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
    for (const QChar letter : letters)
        arguments << QString(letter);
    return run(arguments);
}

bool waitForWindowNamed(const QString& title)
{
    // Only mapped windows: a box found before it is mapped cannot take the focus.
    return run({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--name"), title});
}

bool focusWindowNamed(const QString& title, FocusBy how)
{
    const QString action =
        how == FocusBy::Direct ? QStringLiteral("windowfocus") : QStringLiteral("windowactivate");
    return run({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--name"), title, action, QStringLiteral("--sync")});
}

QList<quint64> visibleWindows(const QStringList& searchArguments)
{
    const testsupport::ProcessResult found = testsupport::runCommand(
        QStringLiteral("xdotool"),
        QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + searchArguments,
        20000);
    QList<quint64> windows;
    for (const QString& id : found.output.split(u'\n', Qt::SkipEmptyParts))
        windows.append(id.trimmed().toULongLong());
    return windows;
}

QRect geometry(quint64 window)
{
    const testsupport::ProcessResult result = testsupport::runCommand(
        QStringLiteral("xdotool"),
        {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)},
        20000);
    QRect rect;
    for (const QString& entry : result.output.split(u'\n')) {
        const int value = entry.section(u'=', 1).toInt();
        if (entry.startsWith(QStringLiteral("X=")))
            rect.moveLeft(value);
        else if (entry.startsWith(QStringLiteral("Y=")))
            rect.moveTop(value);
        else if (entry.startsWith(QStringLiteral("WIDTH=")))
            rect.setWidth(value);
        else if (entry.startsWith(QStringLiteral("HEIGHT=")))
            rect.setHeight(value);
    }
    return rect;
}

} // namespace xdo

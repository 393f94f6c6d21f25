#include "support/desktop/xdotool.h"

#include "support/processrunner.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace xdo {

bool run(const QStringList& arguments)
{
    const testsupport::ProcessResult result =
        testsupport::runCommand(QStringLiteral("xdotool"), arguments, 20000);
    return result.finished && result.exitCode == 0;
}

namespace {

std::optional<QPoint> pointerPosition()
{
    const testsupport::ProcessResult result = testsupport::runCommand(
        QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")},
        20000);
    std::optional<int> x;
    std::optional<int> y;
    for (const QString& entry : result.output.split(u'\n')) {
        if (entry.startsWith(QStringLiteral("X=")))
            x = entry.mid(2).toInt();
        else if (entry.startsWith(QStringLiteral("Y=")))
            y = entry.mid(2).toInt();
    }
    if (!result.finished || result.exitCode != 0 || !x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

} // namespace

bool moveTo(QPoint global)
{
    // Moved as a mouse moves it (XTEST motion), not warped: XWayland without
    // an input device of its compositor crashes on a warp. The screen's edge
    // may stop a step short; the next one starts from there.
    for (int step = 0; step < 3; ++step) {
        const std::optional<QPoint> at = pointerPosition();
        if (!at)
            return false;
        if (*at == global)
            return true;
        const QPoint by = global - *at;
        if (!run({QStringLiteral("mousemove_relative"), QStringLiteral("--"),
                  QString::number(by.x()), QString::number(by.y())}))
            return false;
    }
    return pointerPosition() == global;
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
    // The window's own corner translated to the root window, since xdotool
    // adds the window's offset in a window manager's frame once more
    // (weston's frames have a margin).
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()) != 0)
        return {};
    const auto id = static_cast<xcb_window_t>(window);
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> size(
        xcb_get_geometry_reply(connection.get(), xcb_get_geometry(connection.get(), id), nullptr),
        &std::free);
    if (!size)
        return {};
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> corner(
        xcb_translate_coordinates_reply(
            connection.get(), xcb_translate_coordinates(connection.get(), id, size->root, 0, 0),
            nullptr),
        &std::free);
    if (!corner)
        return {};
    return {corner->dst_x, corner->dst_y, size->width, size->height};
}

} // namespace xdo

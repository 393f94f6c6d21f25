#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>

class QWidget;

// Real input through the X server (XTEST), the way a player's mouse and
// keyboard reach the launcher.
namespace xdo {

// Runs xdotool with these arguments; true when it succeeded.
bool run(const QStringList& arguments);

bool moveTo(QPoint global);
// Moves the pointer to the centre of the widget.
bool moveOnto(const QWidget* widget);
bool click(int repeat = 1);
bool key(const QString& keyName);
bool keys(const QStringList& keyNames);
// Types letters one key press each.
bool typeLetters(const QString& letters);
// Waits until a mapped window with this title exists.
bool waitForWindowNamed(const QString& title);
// Waits for the mapped window with this title and gives it the keyboard:
// directly, or through the window manager as a click on it would.
enum class FocusBy { Direct, WindowManager };
bool focusWindowNamed(const QString& title, FocusBy how = FocusBy::Direct);
// The mapped windows that "xdotool search --onlyvisible" finds with these
// arguments (e.g. --pid N, --name TITLE).
QList<quint64> visibleWindows(const QStringList& searchArguments);
// Where the window is on the screen, as the X server reports it; empty when
// xdotool cannot tell.
QRect geometry(quint64 window);

} // namespace xdo

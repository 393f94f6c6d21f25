#pragma once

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
// Where the window is on the screen, as the X server reports it; empty when
// xdotool cannot tell.
QRect geometry(quint64 window);

} // namespace xdo

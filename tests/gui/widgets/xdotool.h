#pragma once

#include <QPoint>
#include <QStringList>

class QWidget;

// Real input through the X server (XTEST), the way a player's mouse and
// keyboard reach the launcher.
namespace xdo {

// Runs xdotool with these arguments; true when it succeeded.
bool Run(const QStringList& arguments);

bool MoveTo(QPoint global);
// Moves the pointer to the centre of the widget.
bool MoveOnto(const QWidget* widget);
bool Click(int repeat = 1);
bool Key(const QString& keyName);

} // namespace xdo

#pragma once

class QWidget;

namespace launcher {

// "是否退出" + the launcher title + "？" under "关闭提示"; true on OK.
bool askExit(QWidget* parent);

// Whether to leave this server and pick another, under "选服"; true on OK.
bool askReselect(QWidget* parent);

// Tells the player, under "选服", that the fresh launcher did not start and
// the game goes on here.
void tellReselectFailed(QWidget* parent);

} // namespace launcher

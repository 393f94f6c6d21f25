#pragma once

#include <functional>

class QWidget;

namespace launcher {

// Asks "是否退出" + the launcher title + "？" under "关闭提示". OK calls
// endProcess with exit code 0; Cancel changes nothing.
void confirmQuit(QWidget* parent, const std::function<void(int exitCode)>& endProcess);

} // namespace launcher

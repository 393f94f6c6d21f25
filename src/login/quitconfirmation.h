#pragma once

#include <functional>

class QWidget;

namespace launcher {

// Asks "是否退出" + the launcher title + "？" under "关闭提示". OK ends the
// process at once with exit code 0 through endProcess; Cancel changes nothing.
void confirmQuit(QWidget* parent, const std::function<void(int exitCode)>& endProcess);

} // namespace launcher

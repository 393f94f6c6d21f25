#pragma once

#include "base/result.h"

#include <QString>

namespace launcher {

// Makes one shortcut, folder/fileName, that starts target with arguments.
// With withUninstallIcon the icon is the target's folder + "/res/uninstall.ico".
// Logs what it wrote; a failure is left for the caller to report.
Status createShortcut(const QString& target, const QString& arguments, const QString& folder,
                      const QString& fileName, bool withUninstallIcon);

} // namespace launcher

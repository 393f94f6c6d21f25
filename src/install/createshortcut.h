#pragma once

#include <QString>

namespace launcher {

// Makes one shortcut, folder/fileName, that starts target with arguments.
// With withUninstallIcon the icon is the target's folder + "/res/uninstall.ico".
// Returns whether it was saved.
bool CreateShortcut(const QString& target, const QString& arguments, const QString& folder,
                    const QString& fileName, bool withUninstallIcon);

} // namespace launcher

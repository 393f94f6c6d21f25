/*
 * Writes a shortcut for a target program through the system's Shortcuts service, optionally
 * pointing its icon at an uninstall picture, then logs the outcome and returns whether the save
 * succeeded.
 */
#include "login/createshortcut.h"

#include "app/paths.h"
#include "login/loginlogging.h"
#include "platform/shortcuts.h"

namespace launcher {

bool CreateShortcut(const QString& target, const QString& arguments, const QString& folder,
                    const QString& fileName, bool withUninstallIcon)
{
    ShortcutSpec spec;
    const QString suffix = Shortcuts::system().fileSuffix();
    // The name drops the platform's file suffix when the file name ends with it, so "Game.desktop"
    // becomes "Game" if the suffix is ".desktop".
    spec.name = fileName.endsWith(suffix) ? fileName.chopped(suffix.size()) : fileName;
    spec.target = NativePath(target);
    spec.arguments = arguments;
    if (withUninstallIcon) {
        // Everything before the target's last slash is its folder, so "/opt/g/run" gives the icon
        // "/opt/g/res/uninstall.ico".
        const QString folderOfTarget = spec.target.left(spec.target.lastIndexOf(u'/'));
        spec.iconPath = folderOfTarget + QStringLiteral("/res/uninstall.ico");
    }
    const QString path = NativePath(folder + u'/' + fileName);
    const Status saved = Shortcuts::system().save(path, spec);
    if (!saved)
        qCWarning(lcLogin) << "shortcut not saved:" << saved.errorText();
    else
        qCInfo(lcLogin) << "shortcut written:" << path;
    return saved.ok();
}

} // namespace launcher

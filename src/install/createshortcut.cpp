#include "install/createshortcut.h"

#include "base/paths.h"
#include "install/installlogging.h"
#include "platform/shortcuts.h"

namespace launcher {
namespace {

// Does what the boss key does, from the desktop: under Wayland the launcher
// sees keys only while one of its windows has the focus.
ShortcutAction toggleAction()
{
    return {QStringLiteral("toggle"), QStringLiteral("隐藏/显示"), QStringLiteral("--toggle")};
}

} // namespace

Status createShortcut(const QString& target, const QString& arguments, const QString& folder,
                      const QString& fileName, bool withUninstallIcon, const EntryLook& look)
{
    ShortcutDefinition definition;
    const QString suffix = Shortcuts::system().fileSuffix();
    definition.name = fileName.endsWith(suffix) ? fileName.chopped(suffix.size()) : fileName;
    definition.target = nativePath(target);
    definition.arguments = arguments;
    if (withUninstallIcon) {
        const QString folderOfTarget = definition.target.left(definition.target.lastIndexOf(u'/'));
        definition.iconPath = folderOfTarget + QStringLiteral("/res/uninstall.ico");
    } else {
        definition.iconPath = look.icon;
        definition.windowClass = look.windowClass;
        // Menus file the game under their games, not under "Other".
        definition.categories = QStringLiteral("Game;");
        definition.actions = {toggleAction()};
    }
    const QString path = nativePath(folder + u'/' + fileName);
    Status saved = Shortcuts::system().save(path, definition);
    if (saved)
        qCInfo(lcInstall) << "shortcut written:" << path;
    return saved;
}

} // namespace launcher

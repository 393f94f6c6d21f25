#include "install/shortcutlayout.h"

#include "base/paths.h"
#include "base/productstrings.h"
#include "platform/shortcuts.h"
#include "platform/userfolders.h"

namespace launcher {
namespace {

// Stays empty when its folder is unknown, so nobody acts on "/name".
QString inFolder(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? QString() : nativePath(folder + u'/' + name);
}

} // namespace

ShortcutLayout::ShortcutLayout(QString desktopFolder, QString programsFolder, QString suffix)
    : m_desktop(std::move(desktopFolder)), m_programs(std::move(programsFolder)),
      m_suffix(std::move(suffix))
{
}

ShortcutLayout ShortcutLayout::forSystem()
{
    const UserFolders& folders = UserFolders::system();
    return ShortcutLayout(folders.desktop(), folders.programs(), Shortcuts::system().fileSuffix());
}

QString ShortcutLayout::desktopShortcutName() const
{
    return productString(ids::PlatformDesktopName) + u'《' + productString(ids::GameName) + u'》' +
           m_suffix;
}

QString ShortcutLayout::gameShortcutName() const
{
    return productString(ids::GameName) + m_suffix;
}

QString ShortcutLayout::uninstallShortcutName() const
{
    return productString(ids::UninstallLinkName) + m_suffix;
}

QString ShortcutLayout::desktopShortcut() const
{
    return inFolder(m_desktop, desktopShortcutName());
}

QString ShortcutLayout::platformMenuFolder() const
{
    return inFolder(m_programs, productString(ids::PlatformMenuName));
}

QString ShortcutLayout::startMenuFolder() const
{
    return inFolder(platformMenuFolder(), productString(ids::GameName));
}

QString ShortcutLayout::gameShortcut() const
{
    return inFolder(startMenuFolder(), gameShortcutName());
}

QString ShortcutLayout::uninstallShortcut() const
{
    return inFolder(startMenuFolder(), uninstallShortcutName());
}

QString ShortcutLayout::productIconName()
{
    return productString(ids::PlatformCode) + u'-' + productString(ids::GameCode);
}

QString ShortcutLayout::windowClass()
{
    return productString(ids::ExecutableName);
}

} // namespace launcher

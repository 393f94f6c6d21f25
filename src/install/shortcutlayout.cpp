#include "install/shortcutlayout.h"

#include "base/paths.h"
#include "base/productstrings.h"
#include "platform/shortcuts.h"
#include "platform/userfolders.h"

namespace launcher {
namespace {

// Stays empty when its folder is unknown, so nobody acts on "/name".
QString InFolder(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? QString() : NativePath(folder + u'/' + name);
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
    return LoadProductString(ids::PlatformDesktopName) + u'《' + LoadProductString(ids::GameName) +
           u'》' + m_suffix;
}

QString ShortcutLayout::gameShortcutName() const
{
    return LoadProductString(ids::GameName) + m_suffix;
}

QString ShortcutLayout::uninstallShortcutName() const
{
    return LoadProductString(ids::UninstallLinkName) + m_suffix;
}

QString ShortcutLayout::desktopShortcut() const
{
    return InFolder(m_desktop, desktopShortcutName());
}

QString ShortcutLayout::platformMenuFolder() const
{
    return InFolder(m_programs, LoadProductString(ids::PlatformMenuName));
}

QString ShortcutLayout::startMenuFolder() const
{
    return InFolder(platformMenuFolder(), LoadProductString(ids::GameName));
}

QString ShortcutLayout::gameShortcut() const
{
    return InFolder(startMenuFolder(), gameShortcutName());
}

QString ShortcutLayout::uninstallShortcut() const
{
    return InFolder(startMenuFolder(), uninstallShortcutName());
}

} // namespace launcher

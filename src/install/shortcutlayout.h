#pragma once

#include <QString>

namespace launcher {

// Where the launcher's three shortcuts live, named from the product strings.
// Made by the first-run installation and removed by the uninstaller.
class ShortcutLayout
{
public:
    ShortcutLayout(QString desktopFolder, QString programsFolder, QString suffix);

    // From the user's folders and the platform's kind of shortcut.
    static ShortcutLayout forSystem();

    const QString& desktopFolder() const { return m_desktop; }
    const QString& programsFolder() const { return m_programs; }

    // PlatformDesktopName《GameName》 + suffix (names from ids::).
    QString desktopShortcutName() const;
    QString gameShortcutName() const;      // ids::GameName + suffix
    QString uninstallShortcutName() const; // ids::UninstallLinkName + suffix

    QString desktopShortcut() const;    // in the desktop folder
    QString platformMenuFolder() const; // programs/<ids::PlatformMenuName>
    QString startMenuFolder() const;    // platformMenuFolder()/<ids::GameName>
    QString gameShortcut() const;       // in the start-menu folder
    QString uninstallShortcut() const;  // in the start-menu folder

    // The product icon's name for shortcuts: <ids::PlatformCode>-<ids::GameCode>.
    static QString productIconName();
    // The class of the launcher's windows: ids::ExecutableName, which the
    // start-up also gives the application as its name.
    static QString windowClass();

private:
    QString m_desktop;
    QString m_programs;
    QString m_suffix;
};

} // namespace launcher

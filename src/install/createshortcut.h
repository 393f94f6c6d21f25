#pragma once

#include "base/result.h"

#include <QString>

namespace launcher {

// What a game entry shows besides its name: the product icon as installed
// for shortcuts (empty: none) and the class of the windows it opens, so
// docks group those windows under the entry.
struct EntryLook
{
    QString icon;
    QString windowClass;
};

// Makes one shortcut, folder/fileName, that starts target with arguments.
// With withUninstallIcon the icon is the target's folder + "/res/uninstall.ico",
// else look's, and the entry offers the action that hides or shows the game.
// Logs what it wrote; a failure is left for the caller to report.
Status createShortcut(const QString& target, const QString& arguments, const QString& folder,
                      const QString& fileName, bool withUninstallIcon, const EntryLook& look = {});

} // namespace launcher

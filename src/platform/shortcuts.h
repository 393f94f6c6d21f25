#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace launcher {

// A further way to start the program that desktops offer beside the
// shortcut itself (in its context menu, or a dock's).
struct ShortcutAction
{
    QString id;        // letters, digits and "-" only
    QString name;      // the title the desktop shows
    QString arguments; // blank-separated, given to the shortcut's target
};

// What a shortcut starts and how it looks. The description is always empty
// and the program starts in a normal window with no working directory set.
struct ShortcutDefinition
{
    QString name;        // the title the desktop shows
    QString target;      // full path of the program
    QString arguments;   // blank-separated
    QString iconPath;    // a file, or a name from installIcon(); empty: the target's own
    QString windowClass; // the class of the windows the program shows; empty: unknown
    QString categories;  // menu categories, ";"-terminated ("Game;"); empty: none
    QList<ShortcutAction> actions = {}; // offered beside the shortcut; empty: none
};

// Writes shortcut files that the user's desktop shows and starts.
class Shortcuts
{
public:
    virtual ~Shortcuts() = default;
    // The ending of a shortcut file name, with its dot.
    virtual QString fileSuffix() const = 0;
    // Writes (or replaces) the shortcut file at path.
    virtual Status save(const QString& path, const ShortcutDefinition& definition) const = 0;

    // Makes a PNG icon available to shortcuts under name and gives what a
    // definition's iconPath should then hold. Refuses a name that is no
    // plain file name and bytes that are no PNG.
    virtual Result<QString> installIcon(const QString& name, const QByteArray& png) const = 0;
    // The files that installIcon may have written for name, for removal.
    virtual QStringList iconFiles(const QString& name) const = 0;

    // The platform's implementation.
    static const Shortcuts& system();
};

} // namespace launcher

#pragma once

#include "base/result.h"

#include <QString>

namespace launcher {

// What a shortcut starts and how it looks. The description is always empty
// and the program starts in a normal window with no working directory set.
struct ShortcutDefinition
{
    QString name;      // the title the desktop shows
    QString target;    // full path of the program
    QString arguments; // blank-separated
    QString iconPath;  // empty: the target's own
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

    // The platform's implementation.
    static const Shortcuts& system();
};

} // namespace launcher

#pragma once

#include "base/result.h"

#include <QString>

namespace launcher {

// What a cleaning did, entry by entry.
struct FolderCleaning
{
    int removed = 0; // files, links and emptied sub-folders
    int kept = 0;    // entries named "desktop.ini"
    int failed = 0;  // files that could not be removed, sub-folders not entered
};

// Empties a cache folder: every file, link and sub-folder goes, except
// entries named "desktop.ini" in any case of its ASCII letters (their
// folders stay with them). A link is removed as a link; what it points to
// is never touched. Read-only sub-folders are made writable first. With
// the walk's debug lines on, each step writes one; a failure is logged and
// the walk goes on. Fails only when the folder itself cannot be read.
Result<FolderCleaning> cleanFolder(const QString& folder);

} // namespace launcher

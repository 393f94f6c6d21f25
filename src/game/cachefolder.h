#pragma once

#include "base/result.h"

#include <QString>

namespace launcher {

// Empties a cache folder: every file and sub-folder goes, except files named
// "desktop.ini" in any letter case (their folders stay with them). Read-only
// entries are made writable first. Each step writes a debug line to the
// cache category; a failure is logged and the walk goes on. Fails only when
// the folder itself cannot be read.
Status cleanFolder(const QString& folder);

} // namespace launcher

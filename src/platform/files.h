#pragma once

#include "base/result.h"

#include <QString>

namespace launcher {

// Full path of the running executable, resolved by the system.
QString currentExecutablePath();

// Replaces destination with a copy of source in one step: the bytes go to a
// temporary file in destination's folder, which is then renamed over it. A
// crash at any moment leaves the old or the new file, never a mix. The copy
// is executable when makeExecutable is set. The failure carries the
// system's error number.
Status atomicCopyFile(const QString& source, const QString& destination, bool makeExecutable);

// Writes bytes to path the same atomic way (used for small data files).
Status atomicWriteFile(const QString& path, const QByteArray& bytes);

} // namespace launcher

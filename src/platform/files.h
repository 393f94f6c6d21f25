#pragma once

#include "base/result.h"

#include <QFileDevice>
#include <QString>

#include <optional>

namespace launcher {

// Full path of the running executable, resolved by the system.
QString currentExecutablePath();

// A path that opens the running program's own file, whatever has become of
// the name it was started under (replaced, removed, or never one: started
// through a descriptor).
QString runningExecutableFile();

// Replaces destination with a copy of source in one step (see AtomicFile):
// a crash at any moment leaves the old or the new file, never a mix, and a
// leftover temporary that the next write into the folder removes. The copy
// is executable when makeExecutable is set. The failure carries the
// system's error number.
Status atomicCopyFile(const QString& source, const QString& destination, bool makeExecutable);

// Writes bytes to path the same atomic way (used for small data files).
// Without permissions the file keeps the mode of the one it replaces.
Status atomicWriteFile(const QString& path, const QByteArray& bytes,
                       std::optional<QFileDevice::Permissions> permissions = std::nullopt);

} // namespace launcher

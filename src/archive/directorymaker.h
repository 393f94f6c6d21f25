#pragma once

#include <QString>

namespace launcher {

// Creates base (one level) when missing, then each prefix of directoryPart
// that ends before a separator, then directoryPart itself, shortest first.
// With an empty base the prefixes are taken as they are. Failures are left
// for the file creation to find.
void makeDirectories(const QString& base, const QString& directoryPart);

} // namespace launcher

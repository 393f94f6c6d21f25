#pragma once

#include <QString>

namespace launcher {

// The stored name with drive letters, leading separators and everything up
// to a "<sep>..<sep>" removed, repeated until no rule applies. A ".." that no
// separator precedes stays, so the result may still climb out of a folder.
QString cleanEntryName(const QString& storedName);

// True when a destination name is absolute: a leading separator or a drive letter.
bool isAbsoluteDestination(const QString& name);

// True when a relative name, placed under base, stays inside base.
bool staysInside(const QString& base, const QString& relativeName);

} // namespace launcher

#pragma once

#include <QString>

namespace launcher {

// Appends the file's MD5 as 32 lower-case hex digits to output; 1 on
// success, 0 when the file cannot be read (output then stays as it was).
int ComputeFileMd5(const QString& path, QString& output);

// True when the folder holds no entry at all; a missing folder counts as empty.
bool IsFolderEmpty(const QString& path);

// C-style decimal conversion: leading blanks, optional sign, digits up to
// the first non-digit, 0 without digits. Saturates instead of overflowing.
qint64 LeadingInteger(const QString& text);

} // namespace launcher

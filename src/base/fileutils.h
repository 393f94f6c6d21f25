#pragma once

#include "base/result.h"

#include <QString>

namespace launcher {

// The file's MD5 as 32 lower-case hex digits.
Result<QString> fileMd5(const QString& path);

// True when the folder holds no entry at all; a missing folder counts as empty.
bool isFolderEmpty(const QString& path);

// C-style decimal conversion: leading blanks, optional sign, digits up to
// the first non-digit, 0 without digits. Saturates instead of overflowing.
qint64 leadingInteger(const QString& text);

} // namespace launcher

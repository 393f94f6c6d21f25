#pragma once

#include "app/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace launcher {

// What a downloaded executable must prove before it may replace us.
struct UpdateExpectations
{
    QByteArray publicKey; // raw Ed25519
    QString productCode;
    QString runningVersion;
};

// Success when the file is signed by the key, made for this product, newer
// than the running version and carries that version in its note. The
// failure text is the update log line that says why not.
Status VerifyUpdateFile(const QString& path, const UpdateExpectations& expected);

// Compares dotted numeric versions ("1.0.0.10" > "1.0.0.9"); missing parts
// count as 0. Nothing when either text is not such a version.
std::optional<int> CompareVersionTexts(const QString& left, const QString& right);

} // namespace launcher

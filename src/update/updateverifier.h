#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QFile;

namespace launcher {

// What a downloaded executable must prove before it may replace us.
struct UpdateExpectations
{
    QByteArray publicKey; // raw Ed25519
    QString productCode;
    QString runningVersion;
};

// The SHA-256 of the first length bytes of the open file, however it is had.
using PayloadDigest = std::function<Result<QByteArray>(QFile& file, qint64 length)>;

// success when the file is signed by the key, made for this product, newer
// than the running version and carries that version in its note. The
// failure text is the update log line that says why not. Without a
// payloadDigest the file is read for it.
Status verifyUpdateFile(const QString& path, const UpdateExpectations& expected,
                        const PayloadDigest& payloadDigest = {});

// Compares dotted numeric versions ("1.0.0.10" > "1.0.0.9"); missing parts
// count as 0. Nothing when either text is not such a version.
std::optional<int> compareVersionTexts(const QString& left, const QString& right);

} // namespace launcher

#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

namespace launcher {

// A signed update is the executable as built, followed by a trailer:
//
//   header     "QUPDHDR2", key id (8), payload length (u64 LE), SHA-256 of
//              the payload (32), product code and version text (each a u16 LE
//              length and UTF-8 bytes)
//   signature  Ed25519 over the header bytes (64)
//   length     the header's length (u32 LE)
//   magic      "QUPDSIG2"
//
// The executable's own bytes stay untouched, so it still runs and its
// version note still reads the same.
struct UpdateHeader
{
    QByteArray keyId;
    quint64 payloadLength = 0;
    QByteArray sha256;
    QString productCode;
    QString version;
};

inline constexpr qsizetype kUpdateKeyIdSize = 8;
inline constexpr qsizetype kSha256Size = 32;
// No trailer is longer: a longer header is refused when read.
inline constexpr qsizetype kMaxUpdateTrailerSize = 4096 + 64 + 4 + 8;

QByteArray encodeUpdateHeader(const UpdateHeader& header);
std::optional<UpdateHeader> decodeUpdateHeader(const QByteArray& bytes);

// Header, signature, length and magic, ready to append to the payload.
QByteArray encodeUpdateTrailer(const QByteArray& headerBytes, const QByteArray& signature);

// Header and signature as found at the end of a file; payloadEnd is where
// the trailer starts.
struct SignedTrailer
{
    QByteArray headerBytes;
    QByteArray signature;
    qint64 payloadEnd = 0;
};
std::optional<SignedTrailer> readSignedTrailer(QFile& file);
std::optional<SignedTrailer> readSignedTrailer(const QByteArray& image);

// SHA-256 of the first length bytes of an open file, read in pieces.
Result<QByteArray> sha256OfPrefix(QFile& file, qint64 length);

} // namespace launcher

/*
 * Encodes and parses the signed trailer laid out in updatetrailer.h, and hashes the payload in
 * front of it. The signer builds header bytes with encodeUpdateHeader and wraps them with
 * encodeUpdateTrailer. The verifier finds them with readSignedTrailer, which reads the fixed
 * 12-byte tail first and then only the header and signature. It then decodes them with
 * decodeUpdateHeader and checks the payload with sha256OfPrefix. Both readSignedTrailer overloads
 * share parseTail through a readAt callback, so files and in-memory images follow one path.
 */
#include "update/updatetrailer.h"

#include "update/ed25519.h"
#include "update/opensslhandles.h"

#include <QFile>
#include <QtEndian>

#include <functional>

namespace launcher {
namespace {

constexpr char kHeaderTag[] = "QUPDHDR2";
constexpr char kTrailerMagic[] = "QUPDSIG2";
constexpr qsizetype kTagSize = 8;
constexpr qsizetype kTailSize = 4 + kTagSize; // header length + magic
// 4096 + 64 + 4 + 8 − 64 − 12 leaves 4096 bytes for the header.
constexpr qsizetype kMaxHeaderSize = kMaxUpdateTrailerSize - 64 - kTailSize;

void appendText(QByteArray& out, const QString& text)
{
    // Cut to 0xFFFF bytes so the length fits its u16 prefix.
    const QByteArray utf8 = text.toUtf8().left(0xFFFF);
    const quint16 size = qToLittleEndian(static_cast<quint16>(utf8.size()));
    out.append(reinterpret_cast<const char*>(&size), 2);
    out.append(utf8);
}

// Reads fields front to back; any read past the end marks the whole as bad.
class FieldReader
{
public:
    // Holds a reference, so the bytes must outlive the reader.
    explicit FieldReader(const QByteArray& bytes) : m_bytes(bytes) {}

    QByteArray take(qsizetype size)
    {
        // Comparing with the bytes left, rather than computing m_at + size, keeps a huge size from
        // overflowing. Once one read fails, every later read fails too.
        if (!m_ok || size > m_bytes.size() - m_at) {
            m_ok = false;
            return {};
        }
        QByteArray field = m_bytes.mid(m_at, size);
        m_at += size;
        return field;
    }
    QString text()
    {
        const QByteArray size = take(2);
        // When the length read failed, the second take is skipped and an empty string is returned.
        return m_ok ? QString::fromUtf8(take(qFromLittleEndian<quint16>(size.constData())))
                    : QString();
    }
    // Bytes left over after the last field make the header bad, just as missing ones do.
    bool finishedCleanly() const { return m_ok && m_at == m_bytes.size(); }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

std::optional<SignedTrailer> parseTail(const QByteArray& tail, qint64 fileSize,
                                       const std::function<QByteArray(qint64, qint64)>& readAt)
{
    if (tail.size() != kTailSize || !tail.endsWith(QByteArray(kTrailerMagic, kTagSize)))
        return std::nullopt;
    // The first 4 tail bytes are the header length, little-endian.
    const qint64 headerSize = qFromLittleEndian<quint32>(tail.constData());
    // Example: a 90-byte header gives a 90 + 64 + 12 = 166-byte trailer, and in a 1000-byte file
    // the payload ends at 834.
    const qint64 trailerSize = headerSize + kEd25519SignatureSize + kTailSize;
    if (headerSize <= 0 || headerSize > kMaxHeaderSize || trailerSize > fileSize)
        return std::nullopt;
    const qint64 payloadEnd = fileSize - trailerSize;
    const QByteArray signedPart = readAt(payloadEnd, headerSize + kEd25519SignatureSize);
    // A short read, from a failed seek or a truncated source, rejects the trailer.
    if (signedPart.size() != headerSize + kEd25519SignatureSize)
        return std::nullopt;
    return SignedTrailer{signedPart.left(headerSize), signedPart.mid(headerSize), payloadEnd};
}

} // namespace

QByteArray encodeUpdateHeader(const UpdateHeader& header)
{
    QByteArray out(kHeaderTag, kTagSize);
    // The key id is padded with zero bytes or cut to exactly 8, so the fixed fields always take 8
    // + 8 + 8 + 32 = 56 bytes.
    out.append(header.keyId.leftJustified(kUpdateKeyIdSize, '\0', true));
    const quint64 length = qToLittleEndian(header.payloadLength);
    out.append(reinterpret_cast<const char*>(&length), 8);
    out.append(header.sha256.leftJustified(kSha256Size, '\0', true));
    appendText(out, header.productCode);
    appendText(out, header.version);
    return out;
}

std::optional<UpdateHeader> decodeUpdateHeader(const QByteArray& bytes)
{
    FieldReader reader(bytes);
    if (reader.take(kTagSize) != QByteArray(kHeaderTag, kTagSize))
        return std::nullopt;
    UpdateHeader header;
    header.keyId = reader.take(kUpdateKeyIdSize);
    const QByteArray length = reader.take(8);
    header.sha256 = reader.take(kSha256Size);
    header.productCode = reader.text();
    header.version = reader.text();
    if (!reader.finishedCleanly())
        return std::nullopt;
    // Decoded only after the checks, when length is known to hold 8 bytes.
    header.payloadLength = qFromLittleEndian<quint64>(length.constData());
    return header;
}

QByteArray encodeUpdateTrailer(const QByteArray& headerBytes, const QByteArray& signature)
{
    QByteArray out = headerBytes;
    out.append(signature);
    const quint32 size = qToLittleEndian(static_cast<quint32>(headerBytes.size()));
    out.append(reinterpret_cast<const char*>(&size), 4);
    out.append(kTrailerMagic, kTagSize);
    return out;
}

std::optional<SignedTrailer> readSignedTrailer(QFile& file)
{
    const qint64 size = file.size();
    const auto readAt = [&file](qint64 offset, qint64 length) {
        // A failed seek yields empty bytes, which parseTail treats as a short read.
        return file.seek(offset) ? file.read(length) : QByteArray();
    };
    // A file shorter than the tail cannot hold a trailer.
    return size < kTailSize ? std::nullopt
                            : parseTail(readAt(size - kTailSize, kTailSize), size, readAt);
}

std::optional<SignedTrailer> readSignedTrailer(const QByteArray& image)
{
    const auto readAt = [&image](qint64 offset, qint64 length) {
        return image.mid(offset, length);
    };
    // For an image shorter than 12 bytes, right() returns fewer bytes and parseTail's size check
    // rejects them.
    return parseTail(image.right(kTailSize), image.size(), readAt);
}

Result<QByteArray> sha256OfPrefix(QFile& file, qint64 length)
{
    const MdCtx ctx = newDigest(EVP_sha256());
    // Seeks to 0 so the hash always starts at the file's beginning, whatever was read before.
    if (!ctx || !file.seek(0))
        return fail(ErrorCode::Io, QStringLiteral("cannot start the digest"));
    // A 1 MiB buffer bounds memory however large the payload is.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (qint64 left = length; left > 0;) {
        const qint64 got = file.read(buffer.data(), qMin<qint64>(left, buffer.size()));
        // Hitting the end before length bytes is an error, just like a failed read.
        if (got <= 0)
            return fail(ErrorCode::Io, QStringLiteral("cannot read ") + file.fileName());
        if (!updateDigest(ctx.get(), buffer.constData(), got))
            return fail(ErrorCode::Failed, QStringLiteral("cannot compute the digest"));
        left -= got;
    }
    const QByteArray digest = finalDigest(ctx.get());
    if (digest.size() != kSha256Size)
        return fail(ErrorCode::Failed, QStringLiteral("cannot finish the digest"));
    return digest;
}

} // namespace launcher

/*
 * Decides whether a downloaded executable may replace the running one. verifyUpdateFile reads the
 * signed trailer, decodes its header, then runs three checks in order, each only after the
 * previous one passed. They cover the key id and Ed25519 signature, then the payload length and
 * SHA-256, then the product code, a strictly newer version and a matching version note. The first
 * failure's text, prefixed with "Update refused.", is returned. compareVersionTexts compares
 * dotted numbers part by part.
 */
#include "update/updateverifier.h"

#include "platform/versionnote.h"
#include "update/ed25519.h"
#include "update/updatetrailer.h"

#include <QFile>
#include <QList>

namespace launcher {
namespace {

std::optional<QList<quint32>> versionParts(const QString& text)
{
    QList<quint32> parts;
    for (const QString& part : text.split(u'.')) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        // Each part must be non-empty, at most 9 characters, with no leading '+', which keeps it
        // below 10^9 and inside quint32. An empty text or "1..2" has an empty part and fails.
        if (!ok || part.isEmpty() || part.size() > 9 || part.front() == u'+')
            return std::nullopt;
        parts << value;
    }
    return parts;
}

Status refused(const QString& why)
{
    // The reason follows the prefix without a space.
    return fail(ErrorCode::Refused, QStringLiteral("Update refused.") + why);
}

Status checkSignature(const SignedTrailer& trailer, const UpdateHeader& header,
                      const UpdateExpectations& expected)
{
    // The cheap key id comparison comes before the signature check; a mismatch names the id in
    // hex.
    if (header.keyId != keyIdOf(expected.publicKey))
        return refused(QStringLiteral("Signed with an unknown key:") +
                       QString::fromLatin1(header.keyId.toHex()));
    if (!verifyEd25519(expected.publicKey, trailer.headerBytes, trailer.signature))
        return refused(QStringLiteral("Signature does not match"));
    return success();
}

Status checkContent(QFile& file, const SignedTrailer& trailer, const UpdateHeader& header,
                    const PayloadDigest& payloadDigest)
{
    // The signed length must equal where the trailer starts, so no bytes can be added or dropped
    // in front of it.
    if (header.payloadLength != static_cast<quint64>(trailer.payloadEnd))
        return refused(QStringLiteral("Signed length does not match:%1").arg(header.payloadLength));
    // A supplied payloadDigest is used instead of hashing the file here.
    const Result<QByteArray> digest = payloadDigest ? payloadDigest(file, trailer.payloadEnd)
                                                    : sha256OfPrefix(file, trailer.payloadEnd);
    if (!digest)
        return refused(QStringLiteral("Cannot read the file:") + digest.errorText());
    if (digest.value() != header.sha256)
        return refused(QStringLiteral("File content does not match its signature"));
    return success();
}

Status checkProductAndVersion(const QString& path, const UpdateHeader& header,
                              const UpdateExpectations& expected)
{
    if (header.productCode != expected.productCode)
        return refused(QStringLiteral("Update is for another product:") + header.productCode);
    const std::optional<int> order = compareVersionTexts(header.version, expected.runningVersion);
    // Equal, older and unparsable versions are all refused.
    if (!order || *order <= 0)
        return refused(QStringLiteral("Version is not newer:") + header.version +
                       QStringLiteral(",Current Version:") + expected.runningVersion);
    // A missing note becomes empty text, which never equals the already parsed, non-empty version,
    // so the file is refused.
    const QString note = readVersionNote(path).value_or(QString());
    if (note != header.version)
        return refused(QStringLiteral("Version note does not match:") + note);
    return success();
}

} // namespace

Status verifyUpdateFile(const QString& path, const UpdateExpectations& expected,
                        const PayloadDigest& payloadDigest)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("Cannot read the file:") + file.errorString());
    const std::optional<SignedTrailer> trailer = readSignedTrailer(file);
    if (!trailer)
        return refused(QStringLiteral("File is not signed"));
    const std::optional<UpdateHeader> header = decodeUpdateHeader(trailer->headerBytes);
    if (!header)
        return refused(QStringLiteral("Signature header is damaged"));
    Status status = checkSignature(*trailer, *header, expected);
    if (status)
        status = checkContent(file, *trailer, *header, payloadDigest);
    if (status)
        status = checkProductAndVersion(path, *header, expected);
    return status;
}

std::optional<int> compareVersionTexts(const QString& left, const QString& right)
{
    const std::optional<QList<quint32>> a = versionParts(left);
    const std::optional<QList<quint32>> b = versionParts(right);
    if (!a || !b)
        return std::nullopt;
    for (qsizetype i = 0; i < qMax(a->size(), b->size()); ++i) {
        const quint32 x = a->value(i);
        const quint32 y = b->value(i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace launcher

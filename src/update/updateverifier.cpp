#include "update/updateverifier.h"

#include "platform/versionnote.h"
#include "update/ed25519.h"
#include "update/updatetrailer.h"

#include <QFile>
#include <QList>

namespace launcher {
namespace {

std::optional<QList<quint32>> VersionParts(const QString& text)
{
    QList<quint32> parts;
    for (const QString& part : text.split(u'.')) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 9 || part.front() == u'+')
            return std::nullopt;
        parts << value;
    }
    return parts;
}

Status Refused(const QString& why)
{
    return Fail(QStringLiteral("Update refused.") + why);
}

Status CheckSignature(const SignedTrailer& trailer, const UpdateHeader& header,
                      const UpdateExpectations& expected)
{
    if (header.keyId != KeyIdOf(expected.publicKey))
        return Refused(QStringLiteral("Signed with an unknown key:") +
                       QString::fromLatin1(header.keyId.toHex()));
    if (!VerifyEd25519(expected.publicKey, trailer.headerBytes, trailer.signature))
        return Refused(QStringLiteral("Signature does not match"));
    return Success();
}

Status CheckContent(QFile& file, const SignedTrailer& trailer, const UpdateHeader& header,
                    const PayloadDigest& payloadDigest)
{
    if (header.payloadLength != static_cast<quint64>(trailer.payloadEnd))
        return Refused(QStringLiteral("Signed length does not match:%1").arg(header.payloadLength));
    const Result<QByteArray> digest = payloadDigest ? payloadDigest(file, trailer.payloadEnd)
                                                    : Sha512OfPrefix(file, trailer.payloadEnd);
    if (!digest)
        return Refused(QStringLiteral("Cannot read the file:") + digest.errorText());
    if (digest.value() != header.sha512)
        return Refused(QStringLiteral("File content does not match its signature"));
    return Success();
}

Status CheckProductAndVersion(const QString& path, const UpdateHeader& header,
                              const UpdateExpectations& expected)
{
    if (header.productCode != expected.productCode)
        return Refused(QStringLiteral("Update is for another product:") + header.productCode);
    const std::optional<int> order = CompareVersionTexts(header.version, expected.runningVersion);
    if (!order || *order <= 0)
        return Refused(QStringLiteral("Version is not newer:") + header.version +
                       QStringLiteral(",Current Version:") + expected.runningVersion);
    const QString note = ReadVersionNote(path).value_or(QString());
    if (note != header.version)
        return Refused(QStringLiteral("Version note does not match:") + note);
    return Success();
}

} // namespace

Status VerifyUpdateFile(const QString& path, const UpdateExpectations& expected,
                        const PayloadDigest& payloadDigest)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refused(QStringLiteral("Cannot read the file:") + file.errorString());
    const std::optional<SignedTrailer> trailer = ReadSignedTrailer(file);
    if (!trailer)
        return Refused(QStringLiteral("File is not signed"));
    const std::optional<UpdateHeader> header = DecodeUpdateHeader(trailer->headerBytes);
    if (!header)
        return Refused(QStringLiteral("Signature header is damaged"));
    Status status = CheckSignature(*trailer, *header, expected);
    if (status)
        status = CheckContent(file, *trailer, *header, payloadDigest);
    if (status)
        status = CheckProductAndVersion(path, *header, expected);
    return status;
}

std::optional<int> CompareVersionTexts(const QString& left, const QString& right)
{
    const std::optional<QList<quint32>> a = VersionParts(left);
    const std::optional<QList<quint32>> b = VersionParts(right);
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

#include "update/updatesigner.h"

#include "platform/versionnote.h"
#include "update/ed25519.h"
#include "update/updatetrailer.h"

#include <QCryptographicHash>

namespace launcher {
namespace {

Result<QString> VersionOfImage(const QByteArray& image)
{
    const std::optional<VersionNoteSlot> slot = FindVersionNoteSlot(image);
    if (!slot)
        return Fail(QStringLiteral("the file carries no version note"));
    QByteArray text = image.mid(slot->offset, slot->capacity);
    const qsizetype end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    return QString::fromUtf8(text);
}

} // namespace

Result<QByteArray> SignUpdateImage(const QByteArray& image, const QByteArray& privatePem,
                                   const QString& productCode)
{
    if (ReadSignedTrailer(image))
        return Fail(QStringLiteral("the file is signed already"));
    const Result<QString> version = VersionOfImage(image);
    if (!version)
        return version.failure();
    // Sign once to learn the public key, whose id goes into the header.
    const Result<Ed25519Signature> probe = SignEd25519(privatePem, QByteArray());
    if (!probe)
        return probe.failure();
    UpdateHeader header;
    header.keyId = KeyIdOf(probe.value().publicKey);
    header.payloadLength = static_cast<quint64>(image.size());
    header.sha512 = QCryptographicHash::hash(image, QCryptographicHash::Sha512);
    header.productCode = productCode;
    header.version = version.value();
    const QByteArray headerBytes = EncodeUpdateHeader(header);
    const Result<Ed25519Signature> signature = SignEd25519(privatePem, headerBytes);
    if (!signature)
        return signature.failure();
    return QByteArray(image + EncodeUpdateTrailer(headerBytes, signature.value().signature));
}

} // namespace launcher

#include "update/updatesigner.h"

#include "platform/versionnote.h"
#include "update/ed25519.h"
#include "update/updatetrailer.h"

#include <QCryptographicHash>

namespace launcher {

Result<QByteArray> SignUpdateImage(const QByteArray& image, const QByteArray& privatePem,
                                   const QString& productCode)
{
    if (ReadSignedTrailer(image))
        return Fail(QStringLiteral("the file is signed already"));
    const std::optional<QString> version = ReadVersionNote(image);
    if (!version)
        return Fail(QStringLiteral("the file carries no version note"));
    // Sign once to learn the public key, whose id goes into the header.
    const Result<Ed25519Signature> probe = SignEd25519(privatePem, QByteArray());
    if (!probe)
        return probe.failure();
    UpdateHeader header;
    header.keyId = KeyIdOf(probe.value().publicKey);
    header.payloadLength = static_cast<quint64>(image.size());
    header.sha512 = QCryptographicHash::hash(image, QCryptographicHash::Sha512);
    header.productCode = productCode;
    header.version = *version;
    const QByteArray headerBytes = EncodeUpdateHeader(header);
    const Result<Ed25519Signature> signature = SignEd25519(privatePem, headerBytes);
    if (!signature)
        return signature.failure();
    return QByteArray(image + EncodeUpdateTrailer(headerBytes, signature.value().signature));
}

} // namespace launcher

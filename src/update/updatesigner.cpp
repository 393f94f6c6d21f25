/*
 * Signs an update image by appending a trailer. The trailer's header records the image's length,
 * SHA-256, product code and version note, and is signed with Ed25519.
 */
#include "update/updatesigner.h"

#include "platform/versionnote.h"
#include "update/ed25519.h"
#include "update/updatetrailer.h"

#include <QCryptographicHash>

namespace launcher {

Result<QByteArray> signUpdateImage(const QByteArray& image, const QByteArray& privatePem,
                                   const QString& productCode)
{
    // A second trailer would land after the first, so an already signed image is refused.
    if (readSignedTrailer(image))
        return fail(ErrorCode::InvalidInput, QStringLiteral("the file is signed already"));
    const std::optional<QString> version = readVersionNote(image);
    if (!version)
        return fail(ErrorCode::InvalidInput, QStringLiteral("the file carries no version note"));
    // Sign once to learn the public key, whose id goes into the header.
    const Result<Ed25519Signature> probe = signEd25519(privatePem, QByteArray());
    if (!probe)
        return probe.error();
    UpdateHeader header;
    header.keyId = keyIdOf(probe.value().publicKey);
    // The length and hash cover the whole unsigned image, which becomes the payload in front of
    // the trailer.
    header.payloadLength = static_cast<quint64>(image.size());
    header.sha256 = QCryptographicHash::hash(image, QCryptographicHash::Sha256);
    header.productCode = productCode;
    header.version = *version;
    const QByteArray headerBytes = encodeUpdateHeader(header);
    const Result<Ed25519Signature> signature = signEd25519(privatePem, headerBytes);
    if (!signature)
        return signature.error();
    // The payload bytes stay as they were; only the trailer follows them.
    return QByteArray(image + encodeUpdateTrailer(headerBytes, signature.value().signature));
}

} // namespace launcher

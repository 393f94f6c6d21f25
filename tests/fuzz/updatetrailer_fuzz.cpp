// The signed trailer of an update file and the verifier on any file: a
// trailer found lies wholly inside the file, a header decodes to one that
// encodes back to itself, and the verifier accepts only what the build's key
// signed, whose content matches its digest.
//
// Input: the whole downloaded file.
#include "fuzzcheck.h"
#include "update/ed25519.h"
#include "update/updatetrailer.h"
#include "update/updateverifier.h"

#include "base/productstrings.h"

#include <QCryptographicHash>
#include <QFile>

using namespace launcher;

namespace {

// Checks the trailer reader only on inputs where it finds a trailer, and the header codec only
// where that trailer's header decodes.
void checkTrailer(const QByteArray& image)
{
    const std::optional<SignedTrailer> trailer = readSignedTrailer(image);
    if (!trailer)
        return;
    // The payload, the header bytes, the signature and 12 more bytes must add up to exactly the
    // image size, so no part reaches past the end and no byte is left over.
    fuzzsupport::check(trailer->payloadEnd >= 0 && trailer->payloadEnd +
                                                           trailer->headerBytes.size() +
                                                           trailer->signature.size() + 12 ==
                                                       image.size(),
                       "a trailer and its payload make up the file");
    const std::optional<UpdateHeader> header = decodeUpdateHeader(trailer->headerBytes);
    if (!header)
        return;
    // Encoding a decoded header and decoding it again must succeed and give back every field
    // compared here; a header that decodes but whose encoding does not decode fails too.
    const std::optional<UpdateHeader> again = decodeUpdateHeader(encodeUpdateHeader(*header));
    fuzzsupport::check(
        again && again->keyId == header->keyId && again->payloadLength == header->payloadLength &&
            again->sha256 == header->sha256 && again->productCode == header->productCode &&
            again->version == header->version,
        "a decoded header encodes back to itself");
}

// The verifier works on a path, so the image is first written to a file in the emptied scratch
// folder. A failed write skips the check rather than failing it.
void checkVerifier(const QByteArray& image)
{
    const QString path = fuzzsupport::freshScratchFolder() + QStringLiteral("/download");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
        return;
    file.close();
    // The verifier gets the build's own public key and game code, with the version fixed at
    // 1.0.0.0. Only files it accepts go on to the independent checks below.
    const QByteArray key = QByteArray::fromBase64(productString(ids::UpdatePublicKey).toLatin1());
    const Status verified =
        verifyUpdateFile(path, {key, productString(ids::GameCode), QStringLiteral("1.0.0.0")});
    if (!verified)
        return;
    const std::optional<SignedTrailer> trailer = readSignedTrailer(image);
    fuzzsupport::check(trailer && verifyEd25519(key, trailer->headerBytes, trailer->signature),
                       "an accepted file is signed by the build's key");
    // trailer is safe to dereference here only because check() above aborts when it is empty.
    const std::optional<UpdateHeader> header = decodeUpdateHeader(trailer->headerBytes);
    fuzzsupport::check(header && header->sha256 ==
                                     QCryptographicHash::hash(image.left(trailer->payloadEnd),
                                                              QCryptographicHash::Sha256),
                       "an accepted file's content matches its signed digest");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray image(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Every input goes through both checks; the trailer check needs no file, so it runs even when
    // the scratch write fails.
    checkTrailer(image);
    checkVerifier(image);
    return 0;
}

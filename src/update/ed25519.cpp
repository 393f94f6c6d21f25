/*
 * Wraps OpenSSL for Ed25519: key generation, signing with a PEM private key and verification with
 * a raw 32-byte public key. OpenSSL objects are held in the Pkey, Bio and MdCtx handles, which
 * free them on each return. Failures that come from OpenSSL carry the text and reason code of its
 * first queued error.
 */
#include "update/ed25519.h"

#include "update/opensslhandles.h"

#include <QCryptographicHash>

#include <openssl/err.h>
#include <openssl/pem.h>

namespace launcher {
namespace {

// Shows QByteArray data as the unsigned bytes OpenSSL takes, without copying.
const auto* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// Takes the earliest error OpenSSL queued on this thread; its reason code goes into the result
// alongside the text.
Error<ErrorCode> openSslFailure(const char* what)
{
    const unsigned long code = ERR_get_error();
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof text);
    return fail(ErrorCode::Failed,
                QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLatin1(text),
                ERR_GET_REASON(code));
}

// Gives an empty array unless OpenSSL writes exactly 32 bytes, so callers test isEmpty.
QByteArray rawPublicKey(EVP_PKEY* key)
{
    QByteArray raw(kEd25519KeySize, '\0');
    size_t size = static_cast<size_t>(raw.size());
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &size) !=
            1 ||
        size != static_cast<size_t>(kEd25519KeySize))
        return {};
    return raw;
}

} // namespace

Result<Ed25519KeyPair> generateEd25519KeyPair()
{
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key)
        return openSslFailure("key generation failed");
    Bio bio(BIO_new(BIO_s_mem()));
    // The private key goes unencrypted, with no cipher and no password, into a memory BIO.
    if (!bio ||
        PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return openSslFailure("cannot write the private key");
    char* data = nullptr;
    // BIO_get_mem_data points into the BIO, so the bytes are copied into a QByteArray before the
    // BIO is freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    Ed25519KeyPair pair{QByteArray(data, static_cast<qsizetype>(size)), rawPublicKey(key.get())};
    if (pair.publicKey.isEmpty())
        return openSslFailure("cannot read the public key");
    return pair;
}

Result<Ed25519Signature> signEd25519(const QByteArray& privatePem, const QByteArray& message)
{
    Bio bio(BIO_new_mem_buf(privatePem.constData(), static_cast<int>(privatePem.size())));
    Pkey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // A readable PEM key of any other type is refused rather than used.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return fail(ErrorCode::InvalidInput,
                    QStringLiteral("not an Ed25519 private key in PEM form"));
    MdCtx ctx(EVP_MD_CTX_new());
    QByteArray signature(kEd25519SignatureSize, '\0');
    size_t size = static_cast<size_t>(signature.size());
    // Ed25519 hashes internally, so no digest is named and the whole message is signed in one
    // EVP_DigestSign call.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       bytes(message), static_cast<size_t>(message.size())) != 1)
        return openSslFailure("signing failed");
    return Ed25519Signature{signature, rawPublicKey(key.get())};
}

bool verifyEd25519(const QByteArray& publicKey, const QByteArray& message,
                   const QByteArray& signature)
{
    // Wrong lengths answer false before OpenSSL is reached.
    if (publicKey.size() != kEd25519KeySize || signature.size() != kEd25519SignatureSize)
        return false;
    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKey),
                                         static_cast<size_t>(publicKey.size())));
    MdCtx ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), bytes(signature), static_cast<size_t>(signature.size()),
                            bytes(message), static_cast<size_t>(message.size())) == 1;
}

// The first 8 bytes of SHA-256 over the raw key pick which key to try; they do not take the place
// of verification.
QByteArray keyIdOf(const QByteArray& publicKey)
{
    return QCryptographicHash::hash(publicKey, QCryptographicHash::Sha256).left(8);
}

} // namespace launcher

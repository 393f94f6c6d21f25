#include "update/ed25519.h"

#include "update/opensslhandles.h"

#include <QCryptographicHash>

#include <openssl/err.h>
#include <openssl/pem.h>

namespace launcher {
namespace {

const auto* Bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

Failure OpenSslFailure(const char* what)
{
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return Fail(QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLatin1(text));
}

QByteArray RawPublicKey(EVP_PKEY* key)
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

Result<Ed25519KeyPair> GenerateEd25519KeyPair()
{
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key)
        return OpenSslFailure("key generation failed");
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio ||
        PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return OpenSslFailure("cannot write the private key");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    Ed25519KeyPair pair{QByteArray(data, static_cast<qsizetype>(size)), RawPublicKey(key.get())};
    if (pair.publicKey.isEmpty())
        return OpenSslFailure("cannot read the public key");
    return pair;
}

Result<Ed25519Signature> SignEd25519(const QByteArray& privatePem, const QByteArray& message)
{
    Bio bio(BIO_new_mem_buf(privatePem.constData(), static_cast<int>(privatePem.size())));
    Pkey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return Fail(QStringLiteral("not an Ed25519 private key in PEM form"));
    MdCtx ctx(EVP_MD_CTX_new());
    QByteArray signature(kEd25519SignatureSize, '\0');
    size_t size = static_cast<size_t>(signature.size());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       Bytes(message), static_cast<size_t>(message.size())) != 1)
        return OpenSslFailure("signing failed");
    return Ed25519Signature{signature, RawPublicKey(key.get())};
}

bool VerifyEd25519(const QByteArray& publicKey, const QByteArray& message,
                   const QByteArray& signature)
{
    if (publicKey.size() != kEd25519KeySize || signature.size() != kEd25519SignatureSize)
        return false;
    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, Bytes(publicKey),
                                         static_cast<size_t>(publicKey.size())));
    MdCtx ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), Bytes(signature), static_cast<size_t>(signature.size()),
                            Bytes(message), static_cast<size_t>(message.size())) == 1;
}

QByteArray KeyIdOf(const QByteArray& publicKey)
{
    return QCryptographicHash::hash(publicKey, QCryptographicHash::Sha256).left(8);
}

} // namespace launcher

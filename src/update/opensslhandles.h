#pragma once

#include <QByteArray>

#include <openssl/bio.h>
#include <openssl/evp.h>

#include <memory>

namespace launcher {

// Owning handles for the libcrypto objects the update code uses.
struct OpenSslFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, OpenSslFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, OpenSslFree>;
using Bio = std::unique_ptr<BIO, OpenSslFree>;

// A digest context ready for data; empty when libcrypto cannot make one.
inline MdCtx newDigest(const EVP_MD* type)
{
    MdCtx ctx(EVP_MD_CTX_new());
    if (ctx && EVP_DigestInit_ex(ctx.get(), type, nullptr) != 1)
        ctx.reset();
    return ctx;
}

// False when the context is missing or libcrypto refuses the data.
inline bool updateDigest(EVP_MD_CTX* ctx, const char* data, qsizetype size)
{
    if (!ctx)
        return false;
    return size <= 0 || EVP_DigestUpdate(ctx, data, static_cast<size_t>(size)) == 1;
}

// The finished digest; empty on failure.
inline QByteArray finalDigest(EVP_MD_CTX* ctx)
{
    QByteArray digest(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    if (!ctx ||
        EVP_DigestFinal_ex(ctx, reinterpret_cast<unsigned char*>(digest.data()), &size) != 1)
        return {};
    digest.truncate(size);
    return digest;
}

} // namespace launcher

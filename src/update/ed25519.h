#pragma once

#include "base/result.h"

#include <QByteArray>

namespace launcher {

inline constexpr qsizetype kEd25519KeySize = 32;
inline constexpr qsizetype kEd25519SignatureSize = 64;

// A fresh key pair: the private half as PKCS#8 PEM, the public half raw.
struct Ed25519KeyPair
{
    QByteArray privatePem;
    QByteArray publicKey;
};
Result<Ed25519KeyPair> generateEd25519KeyPair();

// Signs message with a PKCS#8 PEM private key; also gives the raw public key.
struct Ed25519Signature
{
    QByteArray signature;
    QByteArray publicKey;
};
Result<Ed25519Signature> signEd25519(const QByteArray& privatePem, const QByteArray& message);

// True only for a well-formed key and a signature that matches message.
bool verifyEd25519(const QByteArray& publicKey, const QByteArray& message,
                   const QByteArray& signature);

// Eight bytes that name a public key in a signed file (SHA-256 prefix).
QByteArray keyIdOf(const QByteArray& publicKey);

} // namespace launcher

// Makes a key pair for signing updates: the private key as PKCS#8 PEM
// (readable by its owner only) and the public key as base64 of its 32 raw
// bytes, the form the build takes in LAUNCHER_UPDATE_PUBLIC_KEY.
#include "update/ed25519.h"

#include <QFile>

#include <cstdio>

namespace {

bool writeNew(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // Narrow the rights before the secret goes in.
    return file.setPermissions(permissions) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-update-keys <private-key.pem> <public-key.b64>\n"
                             "  neither file may exist yet\n");
        return 2;
    }
    const auto pair = launcher::generateEd25519KeyPair();
    if (!pair) {
        std::fprintf(stderr, "%s\n", qPrintable(pair.errorText()));
        return 1;
    }
    const QString privatePath = QString::fromLocal8Bit(argv[1]);
    const QString publicPath = QString::fromLocal8Bit(argv[2]);
    if (!writeNew(privatePath, pair.value().privatePem, QFile::ReadOwner | QFile::WriteOwner)) {
        std::fprintf(stderr, "cannot create %s (does it exist already?)\n", argv[1]);
        return 1;
    }
    const QByteArray publicText = pair.value().publicKey.toBase64() + '\n';
    if (!writeNew(publicPath, publicText,
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)) {
        QFile::remove(privatePath);
        std::fprintf(stderr, "cannot create %s (does it exist already?)\n", argv[2]);
        return 1;
    }
    std::printf("public key: %s", publicText.constData());
    return 0;
}

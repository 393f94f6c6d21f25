// Appends the signed update trailer to a built launcher. Stamp the version
// first: the signature covers the file as it is, version note included.
#include "base/productstrings.h"
#include "platform/files.h"
#include "update/updatesigner.h"

#include <QFile>

#include <cstdio>

namespace {

QByteArray ReadAll(const char* path, bool& ok)
{
    QFile file(QString::fromLocal8Bit(path));
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr,
                     "usage: sign-update <private-key.pem> <input> <output> [product-code]\n"
                     "  product-code defaults to this build's game code\n");
        return 2;
    }
    bool ok = false;
    const QByteArray key = ReadAll(argv[1], ok);
    if (!ok) {
        std::fprintf(stderr, "cannot read the key %s\n", argv[1]);
        return 1;
    }
    const QByteArray image = ReadAll(argv[2], ok);
    if (!ok) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    const QString product = argc == 5 ? QString::fromLocal8Bit(argv[4])
                                      : launcher::productString(launcher::ids::GameCode);
    const auto signedImage = launcher::signUpdateImage(image, key, product);
    if (!signedImage) {
        std::fprintf(stderr, "cannot sign %s: %s\n", argv[2], qPrintable(signedImage.errorText()));
        return 1;
    }
    const QString output = QString::fromLocal8Bit(argv[3]);
    if (!launcher::atomicWriteFile(output, signedImage.value()) ||
        !QFile::setPermissions(output, QFile::permissions(QString::fromLocal8Bit(argv[2])))) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

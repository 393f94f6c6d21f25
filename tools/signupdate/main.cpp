// Appends the signed update trailer to a built launcher. Stamp the version
// first: the signature covers the file as it is, version note included.
#include "base/productstrings.h"
#include "base/result.h"
#include "platform/files.h"
#include "update/updatesigner.h"

#include <QFile>

#include <cstdio>

namespace {

// Reads the whole file into memory; only a failed open is reported, as an Io error carrying Qt's
// error text.
launcher::Result<QByteArray> readAll(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return launcher::fail(launcher::ErrorCode::Io, file.errorString());
    return file.readAll();
}

} // namespace

int main(int argc, char** argv)
{
    // argc counts the program name, so this accepts three or four arguments; usage errors exit
    // with 2, and every later failure exits with 1.
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr,
                     "usage: sign-update <private-key.pem> <input> <output> [product-code]\n"
                     "  product-code defaults to this build's game code\n");
        return 2;
    }
    const launcher::Result<QByteArray> key = readAll(argv[1]);
    if (!key) {
        std::fprintf(stderr, "cannot read the key %s: %s\n", argv[1], qPrintable(key.errorText()));
        return 1;
    }
    const launcher::Result<QByteArray> image = readAll(argv[2]);
    if (!image) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[2], qPrintable(image.errorText()));
        return 1;
    }
    // The optional fourth argument replaces this build's game code as the product text handed to
    // the signer.
    const QString product = argc == 5 ? QString::fromLocal8Bit(argv[4])
                                      : launcher::productString(launcher::ids::GameCode);
    const auto signedImage = launcher::signUpdateImage(image.value(), key.value(), product);
    if (!signedImage) {
        std::fprintf(stderr, "cannot sign %s: %s\n", argv[2], qPrintable(signedImage.errorText()));
        return 1;
    }
    const QString output = QString::fromLocal8Bit(argv[3]);
    // The output takes the input's permissions so that an executable input stays executable; the
    // || skips setPermissions when the write fails, and both failures print the same message.
    if (!launcher::atomicWriteFile(output, signedImage.value()) ||
        !QFile::setPermissions(output, QFile::permissions(QString::fromLocal8Bit(argv[2])))) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

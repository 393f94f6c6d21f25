// Writes a copy of a launcher executable that carries another version text
// in its version note. Used to make launchers "built at" other versions for
// tests without building the whole program again.
#include "platform/files.h"
#include "platform/versionnote.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: stamp-version <input> <output> <version>\n");
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QByteArray image = input.readAll();
    if (const launcher::Status stamped = launcher::stampVersionNote(image, QByteArray(argv[3]));
        !stamped) {
        std::fprintf(stderr, "%s has no version note that fits '%s': %s\n", argv[1], argv[3],
                     qPrintable(stamped.errorText()));
        return 1;
    }
    const QString outputPath = QString::fromLocal8Bit(argv[2]);
    const auto written = launcher::atomicWriteFile(outputPath, image);
    if (!written || !QFile::setPermissions(outputPath, QFile::permissions(input.fileName()))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

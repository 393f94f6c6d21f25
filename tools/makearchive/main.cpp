// Writes the launcher's embedded archive: the default settings file and the
// uninstall icon (from its committed PNG), as an MS-DOS zip tool would have
// stored them. The output depends only on committed files and zlib.
#include "uninstallicon.h"
#include "zipwriter.h"

#include <QFile>

#include <cstdio>
#include <exception>

namespace {

QByteArray defaultSettings()
{
    const char* const lines[] = {"[Info]",
                                 "code=",
                                 "pwd=",
                                 "rem=1",
                                 "[Setting]",
                                 "soundoff=0",
                                 "autostart=0",
                                 "autologin=0",
                                 "screenshots=Ctrl+Shift+A",
                                 "screentoggle=F10",
                                 "fullscreen=F11"};
    QByteArray text;
    for (const char* line : lines)
        text.append(line).append("\r\n");
    return text;
}

QDateTime local(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-archive <uninstall icon.png> <output.zip>\n");
        return 2;
    }
    const QByteArray icon = encodeUninstallIcon(QString::fromLocal8Bit(argv[1]));
    if (icon.isEmpty()) {
        std::fprintf(stderr, "%s is no readable 16x16 PNG\n", argv[1]);
        return 1;
    }
    try {
        constexpr quint32 kArchiveAndNotIndexed = 0x2020;
        ZipWriter zip;
        zip.add({QStringLiteral("systemset.ini"),
                 defaultSettings(),
                 local(2013, 11, 27, 9, 52, 6),
                 kArchiveAndNotIndexed,
                 {}});
        // The NTFS field holds the same moment in UTC, as written at UTC+8.
        const QDateTime iconUtc(QDate(2013, 11, 22), QTime(3, 28, 40), Qt::UTC);
        zip.add({QStringLiteral("uninstall.ico"), icon, local(2013, 11, 22, 11, 28, 40),
                 kArchiveAndNotIndexed, ntfsTimeField(iconUtc)});
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(zip.finish()) < 0 ||
            !out.flush()) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-archive: %s\n", error.what());
        return 1;
    }
    return 0;
}

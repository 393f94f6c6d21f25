/*
 * Writes count files of 2048 bytes into a fixed grid of 20 by 10 two-hex-digit folders under the
 * given folder. Folders are filled in order, each up to an even share, and the first failed folder
 * or file ends the fill with false.
 */
#include "cachetree.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kTop = 20;
constexpr int kInner = 10;

} // namespace

bool CacheTree::fill(const QString& folder, int count)
{
    const QByteArray content(2048, 'c');
    // The share per folder is rounded up: 20000 files over 200 folders gives 100 each, while 201
    // files gives 2 each, leaving the later folders empty.
    const int perFolder = (count + kTop * kInner - 1) / (kTop * kInner);
    int written = 0;
    for (int top = 0; top < kTop; ++top) {
        for (int inner = 0; inner < kInner; ++inner) {
            const QString dir = folder + QStringLiteral("/%1/%2")
                                             .arg(top, 2, 16, QLatin1Char('0'))
                                             .arg(inner, 2, 16, QLatin1Char('0'));
            if (!QDir().mkpath(dir))
                return false;
            // written keeps counting across folders, so file names never repeat and the fill stops
            // exactly at count.
            for (int i = 0; i < perFolder && written < count; ++i, ++written) {
                QFile file(dir + QStringLiteral("/f_%1").arg(written, 6, 16, QLatin1Char('0')));
                if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                    return false;
            }
        }
    }
    return true;
}

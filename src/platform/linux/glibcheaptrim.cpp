#include "platform/heaptrim.h"

#include "platform/platformlogging.h"

#include <QFile>

#include <malloc.h>
#include <unistd.h>

namespace launcher {

long residentKiB()
{
    // statm: size, resident, ... in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

void mapLargeBlocksApart()
{
    constexpr int kLargeBlock = 128 * 1024;
    if (::mallopt(M_MMAP_THRESHOLD, kLargeBlock) != 1)
        qCWarning(lcPlatform) << "large heap blocks not mapped apart";
}

void releaseFreeHeap()
{
    const long before = residentKiB();
    ::malloc_trim(0);
    qCDebug(lcPlatform).noquote() << QStringLiteral("freed heap given back: %1 MiB")
                                         .arg(static_cast<double>(before - residentKiB()) / 1024.0,
                                              0, 'f', 1);
}

} // namespace launcher

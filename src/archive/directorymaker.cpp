/*
 * Creates the folder chain for an extraction target one level at a time, and ignores every
 * failure.
 */
#include "archive/directorymaker.h"

#include "base/paths.h"

#include <QDir>
#include <QFileInfo>

namespace launcher {
namespace {

// Skips empty paths and paths that already exist as a file or folder; mkdir creates a single
// level.
void makeOne(const QString& path)
{
    const QString native = nativePath(path);
    if (!native.isEmpty() && !QFileInfo::exists(native))
        QDir().mkdir(native);
}

} // namespace

void makeDirectories(const QString& base, const QString& directoryPart)
{
    if (!base.isEmpty())
        makeOne(base);
    for (qsizetype i = 0; i < directoryPart.size(); ++i) {
        // Example: base "/srv/g/" and "x/y/" try /srv/g/, /srv/g/x, /srv/g/x/y, then /srv/g/x/y/,
        // which by then exists. A separator at position 0 is skipped so the bare base is not tried
        // twice.
        if ((directoryPart[i] == u'/' || directoryPart[i] == u'\\') && i > 0)
            makeOne(base + directoryPart.left(i));
    }
    if (!directoryPart.isEmpty())
        makeOne(base + directoryPart);
}

} // namespace launcher

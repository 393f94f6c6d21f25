#include "archive/directorymaker.h"

#include "base/paths.h"

#include <QDir>
#include <QFileInfo>

namespace launcher {
namespace {

void MakeOne(const QString& path)
{
    const QString native = NativePath(path);
    if (!native.isEmpty() && !QFileInfo::exists(native))
        QDir().mkdir(native);
}

} // namespace

void MakeDirectories(const QString& base, const QString& directoryPart)
{
    if (!base.isEmpty())
        MakeOne(base);
    for (qsizetype i = 0; i < directoryPart.size(); ++i) {
        if ((directoryPart[i] == u'/' || directoryPart[i] == u'\\') && i > 0)
            MakeOne(base + directoryPart.left(i));
    }
    if (!directoryPart.isEmpty())
        MakeOne(base + directoryPart);
}

} // namespace launcher

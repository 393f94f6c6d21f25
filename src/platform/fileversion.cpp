#include "platform/versionnote.h"

#include <QFileInfo>

namespace launcher {

QString fileVersionText(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    const std::optional<QString> version = readVersionNote(path);
    return version ? *version : QString::fromUtf16(kNoVersionText);
}

} // namespace launcher

#include "platform/versionnote.h"

#include <QFileInfo>

namespace launcher {

QString GetFileVersionText(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    const std::optional<QString> version = ReadVersionNote(path);
    return version ? *version : QString::fromUtf16(kNoVersionText);
}

} // namespace launcher

#include "updateoffer.h"

#include <QFile>

UpdateOffer::UpdateOffer(QByteArray bytes, QString version)
    : m_bytes(std::move(bytes)), m_version(std::move(version))
{
}

std::optional<UpdateOffer> UpdateOffer::fromFile(const QString& path, const QString& version,
                                                 QString& errorText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText =
            QStringLiteral("cannot read the update file ") + path + u": " + file.errorString();
        return std::nullopt;
    }
    return UpdateOffer(file.readAll(), version);
}

bool UpdateOffer::isOfferedTo(const QString& clientVersion) const
{
    return isOffered() && clientVersion != m_version;
}

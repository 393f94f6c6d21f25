#include "realgamesite.h"

#include "demologging.h"
#include "sessionstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>

namespace {

const QString kFilesPrefix = QStringLiteral("/game-files/");
const QString kGamePrefix = QStringLiteral("/play_gamecode/");

Reply noStore(Reply reply)
{
    return reply.withHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
}

} // namespace

RealGameSite::RealGameSite(const SessionStore& sessions, QStringList folders, QString pageName)
    : m_sessions(sessions), m_folders(std::move(folders)), m_pageName(std::move(pageName))
{
}

std::optional<Reply> RealGameSite::handle(const QHttpServerRequest& request) const
{
    const QString path = request.url().path();
    if (path == QLatin1String("/api/frames"))
        return noStore(Reply::noContent());
    if (path.startsWith(kFilesPrefix))
        return file(path.mid(kFilesPrefix.size()));
    // Without a login the demo game's "please log in" answer stands.
    if (!m_pageName.isEmpty() && path.startsWith(kGamePrefix) &&
        !m_sessions.userOf(request).isEmpty())
        return file(m_pageName);
    return std::nullopt;
}

QString RealGameSite::fileIn(const QString& folder, const QString& relativePath)
{
    if (relativePath.isEmpty() || relativePath.startsWith(u'/') ||
        relativePath.split(u'/').contains(QStringLiteral("..")))
        return {};
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo info(QDir(folder).filePath(relativePath));
    QString found = info.canonicalFilePath();
    // Links may point anywhere; only what ends up inside the folder is served.
    if (root.isEmpty() || !info.isFile() || !found.startsWith(root + u'/'))
        return {};
    return found;
}

QByteArray RealGameSite::contentTypeOf(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("html"))
        return QByteArrayLiteral("text/html; charset=utf-8");
    // Module scripts are refused under any other type.
    if (suffix == QLatin1String("js") || suffix == QLatin1String("mjs"))
        return QByteArrayLiteral("text/javascript; charset=utf-8");
    if (suffix == QLatin1String("json") || suffix == QLatin1String("map"))
        return QByteArrayLiteral("application/json");
    if (suffix == QLatin1String("css"))
        return QByteArrayLiteral("text/css; charset=utf-8");
    if (suffix == QLatin1String("png"))
        return QByteArrayLiteral("image/png");
    if (suffix == QLatin1String("svg"))
        return QByteArrayLiteral("image/svg+xml");
    return QByteArrayLiteral("application/octet-stream");
}

std::optional<Reply> RealGameSite::file(const QString& relativePath) const
{
    for (const QString& folder : m_folders) {
        const QString found = fileIn(folder, relativePath);
        if (found.isEmpty())
            continue;
        QFile source(found);
        if (!source.open(QIODevice::ReadOnly)) {
            qCWarning(lcDemo) << "cannot read" << found << source.errorString();
            continue;
        }
        return noStore(Reply{Reply::Status::Ok, contentTypeOf(found), source.readAll(), {}});
    }
    return std::nullopt;
}

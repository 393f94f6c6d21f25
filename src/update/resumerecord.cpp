/*
 * Keeps what identifies an interrupted download in a JSON file beside it, at the download path
 * plus ".resume", and checks it before a later request asks for the rest. loadResumeRecord rejects
 * a record without a url, a validator or a positive length. resumableBytes compares the record
 * with the partial file on disk. parseContentRange checks the range header of a 206 reply.
 */
#include "update/resumerecord.h"

#include "update/updatelogging.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace launcher {

QString resumeRecordPath(const QString& downloadPath)
{
    return downloadPath + QStringLiteral(".resume");
}

std::optional<ResumeRecord> loadResumeRecord(const QString& downloadPath)
{
    QFile file(resumeRecordPath(downloadPath));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reads at most 64 KiB; a malformed file gives an empty object, which then fails the checks
    // below.
    const QJsonObject json = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    ResumeRecord record;
    record.url = json.value(QLatin1String("url")).toString();
    record.etag = json.value(QLatin1String("etag")).toString().toLatin1();
    record.lastModified = json.value(QLatin1String("lastModified")).toString().toLatin1();
    record.length = json.value(QLatin1String("length")).toInteger();
    if (record.url.isEmpty() || record.validator().isEmpty() || record.length <= 0)
        return std::nullopt;
    return record;
}

Status saveResumeRecord(const QString& downloadPath, const ResumeRecord& record)
{
    QJsonObject json;
    json.insert(QLatin1String("url"), record.url);
    json.insert(QLatin1String("etag"), QString::fromLatin1(record.etag));
    json.insert(QLatin1String("lastModified"), QString::fromLatin1(record.lastModified));
    json.insert(QLatin1String("length"), record.length);
    // QSaveFile replaces the record only on commit, so a failed write leaves the old record whole.
    QSaveFile file(resumeRecordPath(downloadPath));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(json).toJson()) < 0 ||
        !file.commit())
        return fail(ErrorCode::Io, file.errorString());
    return success();
}

void removeResumeRecord(const QString& downloadPath)
{
    const QString path = resumeRecordPath(downloadPath);
    // A missing record is not an error; only a removal that fails is logged.
    if (QFile::exists(path) && !QFile::remove(path))
        qCWarning(lcUpdate) << "cannot remove" << path;
}

std::optional<qint64> resumableBytes(const QString& downloadPath, const QString& url)
{
    const std::optional<ResumeRecord> record = loadResumeRecord(downloadPath);
    const QFileInfo file(downloadPath);
    if (!record || record->url != url || !file.isFile())
        return std::nullopt;
    const qint64 present = file.size();
    // Example: with a record length of 1000, a 400-byte file resumes from 400, while 0 or 1000
    // bytes leave nothing to continue.
    if (present <= 0 || present >= record->length)
        return std::nullopt;
    return present;
}

std::optional<ContentRange> parseContentRange(const QByteArray& header)
{
    // At most 18 digits keeps each number within qint64.
    static const QRegularExpression pattern(
        QStringLiteral("^bytes (\\d{1,18})-(\\d{1,18})/(\\d{1,18})$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    const ContentRange range{match.captured(1).toLongLong(), match.captured(2).toLongLong(),
                             match.captured(3).toLongLong()};
    // Example: "bytes 400-999/1000" passes; "bytes 400-1000/1000" fails because last must lie
    // below length.
    if (range.first > range.last || range.last >= range.length)
        return std::nullopt;
    return range;
}

} // namespace launcher

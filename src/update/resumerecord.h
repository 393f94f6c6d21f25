#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace launcher {

// What identifies an interrupted download, kept beside it in the cache
// folder, so that a later run can ask for the rest of the same file.
struct ResumeRecord
{
    QString url;
    QByteArray etag;         // strong entity tag, or empty
    QByteArray lastModified; // used when there is no entity tag
    qint64 length = 0;       // the whole file's announced length

    // What If-Range sends; empty when the file cannot be told apart.
    QByteArray validator() const { return etag.isEmpty() ? lastModified : etag; }
    friend bool operator==(const ResumeRecord&, const ResumeRecord&) = default;
};

QString resumeRecordPath(const QString& downloadPath);
std::optional<ResumeRecord> loadResumeRecord(const QString& downloadPath);
Status saveResumeRecord(const QString& downloadPath, const ResumeRecord& record);
void removeResumeRecord(const QString& downloadPath);

// The bytes of the download at downloadPath that a request for url may
// continue from: its record names url and a validator, and the file holds
// some but not all of the announced length.
std::optional<qint64> resumableBytes(const QString& downloadPath, const QString& url);

// "bytes <first>-<last>/<length>" of a 206 reply.
struct ContentRange
{
    qint64 first = 0;
    qint64 last = 0;
    qint64 length = 0;
};
std::optional<ContentRange> parseContentRange(const QByteArray& header);

} // namespace launcher

#pragma once

#include "update/httptransfer.h"

#include <QFile>
#include <QObject>

namespace launcher {

// Streams one download into a file that may already hold bytes, and counts
// it complete when the bytes present plus the bytes received equal the
// announced length. Everything it refuses is logged the update log's way.
class StreamDigests;

class UpdateDownload : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        qint64 sizeCap = 0;
        int stallMs = 0;
    };

    UpdateDownload(QNetworkAccessManager& manager, const QUrl& url, const QString& filePath,
                   Limits limits, QObject* parent = nullptr);

    // Digests of what this download wrote, when it wrote the whole file;
    // ready once complete() has come.
    const StreamDigests* digests() const { return m_digests; }

signals:
    void progress(qint64 received, qint64 total);
    // The file holds exactly the announced number of bytes.
    void complete(qint64 total);
    // Stopped without a complete file.
    void stopped();

private:
    void onHeaders(int status);
    void onData();
    bool take(const QByteArray& chunk);
    void onEnded(HttpTransfer::End end, const QString& failure);
    bool openFile();
    void stop(bool removeFile);

    HttpTransfer* m_transfer = nullptr;
    StreamDigests* m_digests = nullptr;
    QFile m_file;
    Limits m_limits;
    qint64 m_total = 0;
    qint64 m_existing = 0;
    qint64 m_written = 0;
    bool m_done = false;
};

} // namespace launcher

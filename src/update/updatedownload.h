#pragma once

#include "platform/privatefile.h"
#include "update/httptransfer.h"
#include "update/resumerecord.h"

#include <QFile>
#include <QObject>

#include <optional>

namespace launcher {

class StreamDigests;

// Streams one download into its file and counts it complete when the bytes
// present plus the bytes received equal the announced length. An
// interrupted download that the server can identify (ETag or Last-Modified)
// keeps its bytes and a resume record, and the next download of the same
// address asks only for the rest; a reply that is not the rest of the same
// file starts the file over, so two files are never spliced. Everything it
// refuses is logged the update log's way and leaves no file behind. The file
// is this download's own (see PrivateFile): made exclusively, or continued
// only when it is a private file of ours; the caller holds the update lock.
class UpdateDownload : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        qint64 sizeCap = 0;
        int stallMs = 0;
        int rateWindowMs = 0;
        qint64 minBytesPerSecond = 0;
        qint64 bufferBytes = 1 << 20;
    };

    // The network hands over data in pieces of a few KiB; they are gathered
    // into blocks of this size, each written with one call and handed to
    // the digests' threads with one wake-up. Data arriving faster than we
    // take it waits in the reply's bounded buffer.
    static constexpr qsizetype kBlockSize = 512 << 10;

    UpdateDownload(QNetworkAccessManager& manager, const QUrl& url, const QString& filePath,
                   Limits limits, QObject* parent = nullptr);

    // Digests of every byte of the file, kept part and written blocks alike;
    // ready once complete() has come.
    const StreamDigests& digests() const { return *m_digests; }
    // Once complete() has come: the finished file, read-only, open still.
    PrivateFile takeFile() { return std::move(m_private); }

signals:
    void progress(qint64 received, qint64 total);
    // The file holds exactly the announced number of bytes.
    void complete(qint64 total);
    // Stopped without a complete file; why is never a success.
    void stopped(const Status& why);

private:
    void startTransfer(std::optional<qint64> resumeFrom);
    void onHeaders(int status);
    bool acceptRange();
    void restartWhole(const QString& logLine);
    void rememberForResume();
    void onData();
    bool take(qint64 size);
    bool writeBlock();
    qint64 heldSize() const;
    Status hashKeptPart();
    void onEnded(const Status& outcome);
    void finishComplete();
    Status openFile(bool append);
    void removeFile();
    void refuse(const QString& logLine);
    void stop(bool discard, const Error<ErrorCode>& why);
    void noteKeptForResume();

    QNetworkAccessManager& m_manager;
    QUrl m_url;
    HttpTransfer* m_transfer = nullptr;
    StreamDigests* m_digests = nullptr;
    QString m_path;
    PrivateFile m_private; // owns the descriptor that m_file writes through
    QFile m_file;
    QByteArray m_block; // received, not yet written
    qsizetype m_blockUsed = 0;
    Limits m_limits;
    std::optional<ResumeRecord> m_resume; // what the range request continues
    qint64 m_total = 0;
    qint64 m_existing = 0;
    qint64 m_written = 0;
    bool m_done = false;
};

} // namespace launcher

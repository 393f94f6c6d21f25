#pragma once

#include "base/result.h"
#include "platform/instancelock.h"
#include "update/updateoffer.h"
#include "update/updatesettings.h"
#include "update/updateverifier.h"

#include <QNetworkAccessManager>
#include <QObject>

namespace launcher {

class PrivateFile;
class StreamDigests;

// One self-update run: where the download goes, what it replaces, the
// version check and the download with its hand-over. Every step is
// asynchronous and reports through a signal.
class UpdateClient : public QObject
{
    Q_OBJECT
public:
    explicit UpdateClient(UpdateSettings settings, QObject* parent = nullptr);

    // Composes the paths, makes the cache folder (the user's own), takes the
    // update lock and removes an old download unless it can be resumed.
    // Without the lock (another update runs) the check goes on but nothing
    // is downloaded.
    void prepare(const QString& tempName, const QString& subFolder);
    // Asks the server; versionChecked() tells what it found.
    void checkVersion(const QString& base, const QString& page, const QString& version);
    // Fetches, verifies and hands over, which ends the process;
    // downloadEnded() otherwise, also when the verified file cannot be
    // started: the launcher then goes on as it is.
    void downloadUpdate(const QString& address);

    QString checkUrl() const { return m_checkUrl; }
    QString tempExePath() const { return m_tempExePath; }
    // The flocked file beside the download that one update at a time holds.
    QString lockPath() const { return m_tempExePath + QStringLiteral(".lock"); }
    QString targetExePath() const { return m_targetExePath; }
    QString subFolder() const { return m_subFolder; }
    QString downloadUrl() const { return m_downloadUrl; }

signals:
    void versionChecked(const CheckOutcome& outcome);
    void downloadProgress(qint64 received, qint64 total);
    // Why the download did not hand over; a success only where ending the
    // process returns (tests), after the new client was started.
    void downloadEnded(const Status& outcome);

private:
    void onReply(const Result<QString>& reply);
    Status claimDownload(const QString& cache);
    void onDownloadComplete(qint64 total, const StreamDigests& digests, PrivateFile file);
    void refuseDownload(const Status& refusal);
    void failHandOver(const Status& notStarted);
    void removeDownload() const;
    void removeUnresumableDownload() const;
    static QString downloadMd5(const StreamDigests& digests);
    static PayloadDigest streamedPayloadDigest(const StreamDigests& digests);

    UpdateSettings m_settings;
    QNetworkAccessManager m_network;
    InstanceLock m_lock;
    Status m_ready = success(); // whether this run may download
    QString m_checkUrl;
    QString m_tempExePath;
    QString m_targetExePath;
    QString m_subFolder;
    QString m_downloadUrl;
    QString m_clientVersion;
};

// The answer rule: no update when the text has at most 5 characters or
// begins with a negative number; otherwise the whole text is the address.
bool isUpdateAnswer(const QString& reply);

// The address a request is made to: the answer without one trailing line break.
QString requestAddressOf(const QString& answer);

} // namespace launcher

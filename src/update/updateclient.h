#pragma once

#include "update/updatesettings.h"

#include <QNetworkAccessManager>
#include <QObject>

namespace launcher {

class StreamDigests;

// One self-update run: where the download goes, what it replaces, the
// version check and the download with its hand-over. Every step is
// asynchronous and reports through a signal.
class UpdateClient : public QObject
{
    Q_OBJECT
public:
    explicit UpdateClient(UpdateSettings settings, QObject* parent = nullptr);

    // Composes the paths, makes the cache folder and removes an old download.
    void prepare(const QString& tempName, const QString& subFolder);
    // Asks the server; versionChecked() tells whether an update is to be fetched.
    void checkVersion(const QString& base, const QString& page, const QString& version);
    // Fetches, verifies and hands over; downloadEnded() when it did not.
    void downloadUpdate(const QString& address);

    QString checkUrl() const { return m_checkUrl; }
    QString tempExePath() const { return m_tempExePath; }
    QString targetExePath() const { return m_targetExePath; }
    QString subFolder() const { return m_subFolder; }
    QString downloadUrl() const { return m_downloadUrl; }

signals:
    void versionChecked(bool updateAvailable);
    void downloadProgress(qint64 received, qint64 total);
    void downloadEnded();

private:
    void onReply(const QString& reply);
    void onDownloadComplete(qint64 total, const StreamDigests* digests);
    void refuseDownload(const QString& logLine);
    QString downloadMd5(const StreamDigests* digests) const;

    UpdateSettings m_settings;
    QNetworkAccessManager m_network;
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

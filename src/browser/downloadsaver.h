#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace launcher {

// Saves every download a page of the profile starts into one folder, under
// the page's suggested name made safe, never over an existing file nor over
// another download still running. Nothing saved is ever run or opened.
class DownloadSaver : public QObject
{
    Q_OBJECT
public:
    // The folder is made when the first download needs it.
    DownloadSaver(QWebEngineProfile* profile, const QString& folder, QObject* parent = nullptr);

signals:
    // After the download ended, however it ended; path is where it went.
    void downloadEnded(const QString& path, bool finished);

private:
    void onDownloadRequested(QWebEngineDownloadRequest* download);
    void onStateChanged(QWebEngineDownloadRequest* download, const QString& path);

    QString m_folder;
    // Names chosen for downloads that have not ended: their files may not
    // exist yet.
    QSet<QString> m_reserved;
};

} // namespace launcher

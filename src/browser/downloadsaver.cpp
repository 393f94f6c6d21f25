#include "browser/downloadsaver.h"

#include "base/loggedtext.h"
#include "browser/browserlogging.h"
#include "browser/downloadname.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace launcher {

DownloadSaver::DownloadSaver(QWebEngineProfile* profile, const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder)
{
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            &DownloadSaver::onDownloadRequested);
}

void DownloadSaver::onDownloadRequested(QWebEngineDownloadRequest* download)
{
    const QString suggested = download->suggestedFileName();
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder)) {
        qCWarning(lcBrowser).noquote() << "download of" << loggedUrl(download->url())
                                       << "refused: no download folder" << m_folder;
        download->cancel();
        return;
    }
    const QDir folder(m_folder);
    const QString name = DownloadName::unique(DownloadName::safe(suggested), [&](const QString& n) {
        return m_reserved.contains(n) || QFileInfo::exists(folder.filePath(n));
    });
    const QString path = folder.filePath(name);
    m_reserved.insert(name);
    download->setDownloadDirectory(m_folder);
    download->setDownloadFileName(name);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this,
            [this, download, path] { onStateChanged(download, path); });
    qCInfo(lcBrowser).noquote() << "download started:" << loggedUrl(download->url()) << "to"
                                << path;
    download->accept();
}

void DownloadSaver::onStateChanged(QWebEngineDownloadRequest* download, const QString& path)
{
    switch (download->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        qCInfo(lcBrowser).noquote()
            << "download finished:" << path << "|" << download->receivedBytes() << "bytes";
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        qCInfo(lcBrowser).noquote() << "download cancelled:" << path;
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        qCInfo(lcBrowser).noquote()
            << "download failed:" << path << "|" << download->interruptReasonString();
        break;
    case QWebEngineDownloadRequest::DownloadRequested:
    case QWebEngineDownloadRequest::DownloadInProgress:
        return;
    }
    m_reserved.remove(QFileInfo(path).fileName());
    disconnect(download, nullptr, this, nullptr);
    emit downloadEnded(path, download->state() == QWebEngineDownloadRequest::DownloadCompleted);
}

} // namespace launcher

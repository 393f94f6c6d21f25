/*
 * Checks a server for a newer client, downloads it into the cache and, once it verifies, hands
 * over to it. InitClientUpdater sets the download and target paths that the later steps use.
 * CheckClientVersion fetches the server's answer, keeps it and reports through versionChecked.
 * DownloadUpdate streams the file; onDownloadComplete then verifies it against the configured key,
 * product code and current version before LaunchFinishUpdate starts it. DownloadUpdate reports its
 * end through downloadEnded when it refuses, stops, or returns from the hand-over.
 */
#include "update/clientupdater.h"

#include "base/fileutils.h"
#include "base/paths.h"
#include "platform/processstarter.h"
#include "update/handover.h"
#include "update/replytextfetch.h"
#include "update/streamdigests.h"
#include "update/updatedownload.h"
#include "update/updatelog.h"
#include "update/updatelogging.h"
#include "update/updatetrailer.h"
#include "update/updateverifier.h"

#include <QDir>
#include <QFile>
#include <QNetworkProxyFactory>

namespace launcher {
namespace {

const QString kSeparator = QStringLiteral("=====================");

// Asks the system for each request, so proxy changes apply without a restart.
class SystemProxyFactory final : public QNetworkProxyFactory
{
public:
    // Runs for each request, so the system's proxy settings are looked up every time.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        return systemProxyForQuery(query);
    }
};

} // namespace

// An answer counts as an update only when it is longer than five characters and LeadingInteger
// gives zero or more.
bool IsUpdateAnswer(const QString& reply)
{
    return reply.size() > 5 && LeadingInteger(reply) >= 0;
}

// Drops one trailing CRLF or LF from the server's answer before it is parsed as a URL; other
// blanks stay.
QString RequestAddressOf(const QString& answer)
{
    if (answer.endsWith(QLatin1String("\r\n")))
        return answer.chopped(2);
    if (answer.endsWith(u'\n'))
        return answer.chopped(1);
    return answer;
}

CClientUpdater::CClientUpdater(UpdateSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings))
{
    // The access manager takes over the factory made with new.
    m_network.setProxyFactory(new SystemProxyFactory);
    // Defaults fill in only what the settings leave empty, so a caller can supply its own starter
    // and process end.
    if (!m_settings.starter)
        m_settings.starter = &ProcessStarter::system();
    if (!m_settings.endProcess)
        m_settings.endProcess = [](int exitCode) { EndProcessNow(exitCode); };
}

// Clears a download left from an earlier run; failures are only logged, so later steps meet them.
// The target is the application data folder plus subFolder plus the running executable's file
// name.
void CClientUpdater::InitClientUpdater(const QString& tempName, const QString& subFolder)
{
    const QString cache = CacheDir();
    if (!QDir().mkpath(cache))
        qCWarning(lcUpdate) << "cannot create the cache folder" << cache;
    m_tempExePath = NativePath(cache + tempName);
    if (QFile::exists(m_tempExePath) && !QFile::remove(m_tempExePath))
        qCWarning(lcUpdate) << "cannot remove the old download" << m_tempExePath;
    m_targetExePath = NativePath(AppDataDir() + subFolder + FileNameOf(m_settings.selfPath));
    m_subFolder = subFolder;
}

void CClientUpdater::CheckClientVersion(const QString& base, const QString& page,
                                        const QString& version)
{
    // No separator goes between page and version, so page "a.php?v=" with version "1.2" gives
    // base/a.php?v=1.2.
    m_checkUrl = base + u'/' + page + version;
    m_clientVersion = version;
    ReplyTextFetch* fetch = FetchReplyText(
        m_network, m_checkUrl, {m_settings.connectTimeoutMs, m_settings.stallTimeoutMs}, this);
    // The fetch is deleted later, not now, because its signal is still being delivered.
    connect(fetch, &ReplyTextFetch::fetched, this, [this, fetch](const QString& reply) {
        fetch->deleteLater();
        onReply(reply);
    });
}

void CClientUpdater::onReply(const QString& reply)
{
    AppendUpdateLog(QStringLiteral("Server response check version msg:") + reply);
    if (!IsUpdateAnswer(reply)) {
        AppendUpdateLog(QStringLiteral("Finish Update."));
        AppendUpdateLog(kSeparator);
        emit versionChecked(false);
        return;
    }
    // The reply is kept whole, line end included; RequestAddressOf strips the end where an address
    // is used.
    m_downloadUrl = reply;
    emit versionChecked(true);
}

void CClientUpdater::DownloadUpdate(const QString& address)
{
    AppendUpdateLog(QStringLiteral("ExcuUpdate,URL=") + address);
    const QUrl url(RequestAddressOf(address));
    // Only http and https addresses are fetched; anything else ends the download at once.
    if (!IsHttpAddress(url)) {
        AppendUpdateLog(QStringLiteral("Update refused.Address is not http or https"));
        emit downloadEnded();
        return;
    }
    auto* download = new UpdateDownload(m_network, url, m_tempExePath,
                                        {m_settings.sizeCap, m_settings.stallTimeoutMs}, this);
    connect(download, &UpdateDownload::progress, this, &CClientUpdater::downloadProgress);
    connect(download, &UpdateDownload::stopped, this, [this, download] {
        download->deleteLater();
        emit downloadEnded();
    });
    // deleteLater waits for the event loop, so digests() can still be read from the download in
    // this handler.
    connect(download, &UpdateDownload::complete, this, [this, download](qint64 total) {
        download->deleteLater();
        onDownloadComplete(total, download->digests());
    });
}

void CClientUpdater::onDownloadComplete(qint64 total, const StreamDigests* digests)
{
    AppendUpdateLog(QStringLiteral("Finish download,file size=%1").arg(total));
    QString digest;
    // When the download kept no digests, the MD5 for the log comes from reading the file again.
    if (digests)
        digest = QString::fromLatin1(digests->md5().toHex());
    else
        ComputeFileMd5(m_tempExePath, digest);
    AppendUpdateLog(QStringLiteral("Finish download,file md5=") + digest);
    PayloadDigest payloadDigest;
    // With stream digests, the verifier reuses the SHA-512 taken at exactly that length when there
    // is one. Otherwise it hashes the file's first length bytes.
    if (digests) {
        payloadDigest = [digests](QFile& file, qint64 length) -> Result<QByteArray> {
            const std::optional<QByteArray> sha512 = digests->sha512Of(length);
            return sha512 ? Result<QByteArray>(*sha512) : Sha512OfPrefix(file, length);
        };
    }
    // Binds the file to the public key, the product code and the running client's version; any
    // failure deletes the file.
    const Status verified = VerifyUpdateFile(
        m_tempExePath, {m_settings.publicKey, m_settings.productCode, m_clientVersion},
        payloadDigest);
    if (!verified)
        return refuseDownload(verified.errorText());
    // The file arrived as data; it is started as a program now that it is trusted.
    if (!QFile::setPermissions(m_tempExePath,
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qCWarning(lcUpdate) << "cannot make the download executable";
    qCInfo(lcUpdate) << "verified update" << m_tempExePath << "- handing over";
    // The verified file is handed the installed path to replace; endProcess normally ends this
    // process here.
    LaunchFinishUpdate(m_tempExePath, m_targetExePath, *m_settings.starter, m_settings.endProcess);
    emit downloadEnded(); // reached only when ending the process was not real
}

// Serves every refusal after a download: log, delete the file, then report the end.
void CClientUpdater::refuseDownload(const QString& logLine)
{
    AppendUpdateLog(logLine);
    qCWarning(lcUpdate).noquote() << logLine;
    if (!QFile::remove(m_tempExePath))
        qCWarning(lcUpdate) << "cannot remove the refused download" << m_tempExePath;
    emit downloadEnded();
}

} // namespace launcher

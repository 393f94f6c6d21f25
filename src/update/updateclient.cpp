#include "update/updateclient.h"

#include "base/fileutils.h"
#include "base/loggedtext.h"
#include "base/paths.h"
#include "base/productstrings.h"
#include "platform/privatefile.h"
#include "platform/processstarter.h"
#include "update/finishupdate.h"
#include "update/handover.h"
#include "update/replytextfetch.h"
#include "update/resumerecord.h"
#include "update/streamdigests.h"
#include "update/updatedownload.h"
#include "update/updatelog.h"
#include "update/updatelogging.h"
#include "update/updateverifier.h"

#include <QFile>
#include <QNetworkProxyFactory>

namespace launcher {
namespace {

const QString kSeparator = QStringLiteral("=====================");

// Asks the system for each request, so proxy changes apply without a restart.
class SystemProxyFactory final : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        return systemProxyForQuery(query);
    }
};

} // namespace

bool isUpdateAnswer(const QString& reply)
{
    return reply.size() > 5 && leadingInteger(reply) >= 0;
}

QString requestAddressOf(const QString& answer)
{
    if (answer.endsWith(QLatin1String("\r\n")))
        return answer.chopped(2);
    if (answer.endsWith(u'\n'))
        return answer.chopped(1);
    return answer;
}

UpdateClient::UpdateClient(UpdateSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings))
{
    m_network.setProxyFactory(new SystemProxyFactory);
    if (!m_settings.starter)
        m_settings.starter = &ProcessStarter::system();
    if (!m_settings.endProcess)
        m_settings.endProcess = [](int exitCode) { endProcessNow(exitCode); };
}

void UpdateClient::prepare(const QString& tempName, const QString& subFolder)
{
    const QString cache = cacheDir();
    m_tempExePath = nativePath(cache + tempName);
    // The product's own name, not the running file's: a launcher that runs
    // from the cache folder (after a failed finish) must not install itself
    // under its temporary name.
    m_targetExePath = nativePath(appDataDir() + subFolder + productString(ids::ExecutableName));
    m_subFolder = subFolder;
    m_ready = claimDownload(cache);
    if (m_ready)
        removeUnresumableDownload();
    else
        qCWarning(lcUpdate).noquote() << "no download this time:" << m_ready.errorText();
}

// Another launcher, or anything else that writes there, must not write or
// start the file this run downloads: the folder is the user's own, and one
// update at a time holds the lock beside the file until its run ends.
Status UpdateClient::claimDownload(const QString& cache)
{
    if (m_lock.isHeld())
        return success();
    const Status folder = makePrivateFolder(cache);
    if (!folder)
        return fail(folder.errorCode(),
                    QStringLiteral("Update failure.Cache folder:") + folder.errorText());
    Result<InstanceLock> lock = InstanceLock::tryAcquire(lockPath());
    if (!lock)
        return fail(lock.errorCode(),
                    lock.errorCode() == ErrorCode::Refused
                        ? QStringLiteral("Update failure.Another update is running")
                        : QStringLiteral("Update failure.") + lock.errorText());
    m_lock = std::move(lock).value();
    return success();
}

// An interrupted download stays while its record can resume it; any other
// earlier download goes.
void UpdateClient::removeUnresumableDownload() const
{
    const std::optional<ResumeRecord> record = loadResumeRecord(m_tempExePath);
    if (record && resumableBytes(m_tempExePath, record->url)) {
        qCInfo(lcUpdate).noquote()
            << "keeping the interrupted download of" << loggedUrl(QUrl(record->url));
        return;
    }
    removeResumeRecord(m_tempExePath);
    if (QFile::exists(m_tempExePath) && !QFile::remove(m_tempExePath))
        qCWarning(lcUpdate) << "cannot remove the old download" << m_tempExePath;
}

void UpdateClient::checkVersion(const QString& base, const QString& page, const QString& version)
{
    m_checkUrl = base + u'/' + page + version;
    m_clientVersion = version;
    HttpTransfer::Bounds bounds;
    bounds.connectMs = m_settings.connectTimeoutMs;
    bounds.stallMs = m_settings.stallTimeoutMs;
    bounds.totalMs = m_settings.checkTimeoutMs;
    ReplyTextFetch* fetch = fetchReplyText(m_network, m_checkUrl, bounds, this);
    connect(fetch, &ReplyTextFetch::fetched, this, [this, fetch](const Result<QString>& reply) {
        fetch->deleteLater();
        onReply(reply);
    });
}

void UpdateClient::onReply(const Result<QString>& reply)
{
    // The log reads a failure as an empty answer; the signal keeps it apart.
    const QString answer = reply ? reply.value() : QString();
    appendUpdateLog(QStringLiteral("Server response check version msg:") + answer);
    if (!isUpdateAnswer(answer)) {
        appendUpdateLog(QStringLiteral("Finish Update."));
        appendUpdateLog(kSeparator);
        emit versionChecked(reply ? CheckOutcome(std::nullopt) : CheckOutcome(reply.error()));
        return;
    }
    m_downloadUrl = answer;
    emit versionChecked(CheckOutcome(UpdateOffer{answer}));
}

void UpdateClient::downloadUpdate(const QString& address)
{
    appendUpdateLog(QStringLiteral("ExcuUpdate,URL=") + address);
    const QUrl url(requestAddressOf(address));
    if (!isHttpAddress(url)) {
        const QString line = QStringLiteral("Update refused.Address is not http or https");
        appendUpdateLog(line);
        emit downloadEnded(fail(ErrorCode::Refused, line));
        return;
    }
    if (!m_ready) {
        appendUpdateLog(m_ready.errorText());
        emit downloadEnded(m_ready);
        return;
    }
    UpdateDownload::Limits limits;
    limits.sizeCap = m_settings.sizeCap;
    limits.stallMs = m_settings.stallTimeoutMs;
    limits.rateWindowMs = m_settings.rateWindowMs;
    limits.minBytesPerSecond = m_settings.minBytesPerSecond;
    limits.bufferBytes = m_settings.transferBufferBytes;
    auto* download = new UpdateDownload(m_network, url, m_tempExePath, limits, this);
    connect(download, &UpdateDownload::progress, this, &UpdateClient::downloadProgress);
    connect(download, &UpdateDownload::stopped, this, [this, download](const Status& why) {
        download->deleteLater();
        emit downloadEnded(why);
    });
    connect(download, &UpdateDownload::complete, this, [this, download](qint64 total) {
        download->deleteLater();
        onDownloadComplete(total, download->digests(), download->takeFile());
    });
}

// Verified and started through the download's own descriptor, never by its
// name: the bytes that pass are the bytes that run, whatever another
// process does to the name meanwhile. The signature's digest is the one
// taken of exactly the bytes written through that descriptor (the file is
// private, made exclusively and now read-only), so nothing is read twice.
void UpdateClient::onDownloadComplete(qint64 total, const StreamDigests& digests, PrivateFile file)
{
    appendUpdateLog(QStringLiteral("Finish download,file size=%1").arg(total));
    appendUpdateLog(QStringLiteral("Finish download,file md5=") + downloadMd5(digests));
    const Status verified = verifyUpdateFile(
        file.path(), {m_settings.publicKey, m_settings.productCode, m_clientVersion},
        streamedPayloadDigest(digests));
    if (!verified)
        return refuseDownload(verified);
    // The file arrived as data; it is started as a program now that it is trusted.
    Status started = file.makeExecutable();
    if (started) {
        qCInfo(lcUpdate) << "verified update" << m_tempExePath << "- handing over";
        started = launchFinishUpdate(file.path(), m_targetExePath, *m_settings.starter,
                                     m_settings.endProcess);
    }
    if (!started)
        return failHandOver(started);
    emit downloadEnded(started); // reached only when ending the process was not real
}

// A verified update that cannot be started (a home mounted noexec, a file
// held open for writing) must not cost the player the launcher, nor be
// fetched and failed again at every start.
void UpdateClient::failHandOver(const Status& notStarted)
{
    const QString line =
        QStringLiteral("Update failure.Cannot start the update:") + startFailureText(notStarted);
    appendUpdateLog(line);
    qCWarning(lcUpdate).noquote() << line << "-" << notStarted.errorText();
    removeDownload();
    emit downloadEnded(fail(ErrorCode::Failed, line, notStarted.systemError()));
}

QString UpdateClient::downloadMd5(const StreamDigests& digests)
{
    // The log line keeps its place; a failed digest leaves it empty.
    const QByteArray md5 = digests.md5();
    if (md5.isEmpty())
        qCWarning(lcUpdate).noquote()
            << "no digest of the download:" << digests.outcome().errorText();
    return QString::fromLatin1(md5.toHex());
}

// The file must hold exactly the bytes hashed: anything else, or a failed
// SHA-256, has no digest and is refused rather than read again. The MD5
// is for the log only: its failure leaves the line empty.
PayloadDigest UpdateClient::streamedPayloadDigest(const StreamDigests& digests)
{
    return [&digests](QFile& file, qint64 length) -> Result<QByteArray> {
        if (file.size() != digests.size())
            return fail(ErrorCode::Refused,
                        QStringLiteral("size changed to %1 after %2 bytes were hashed")
                            .arg(file.size())
                            .arg(digests.size()));
        const std::optional<QByteArray> sha256 = digests.sha256Of(length);
        if (!sha256)
            return fail(ErrorCode::Failed,
                        QStringLiteral("no SHA-256 of the first %1 bytes").arg(length));
        return *sha256;
    };
}

// The refusal's text is the update log's line.
void UpdateClient::refuseDownload(const Status& refusal)
{
    appendUpdateLog(refusal.errorText());
    qCWarning(lcUpdate).noquote() << refusal.errorText();
    removeDownload();
    emit downloadEnded(refusal);
}

void UpdateClient::removeDownload() const
{
    removeResumeRecord(m_tempExePath);
    if (!QFile::remove(m_tempExePath))
        qCWarning(lcUpdate) << "cannot remove the download" << m_tempExePath;
}

} // namespace launcher

#include "update/httptransfer.h"

#include "base/loggedtext.h"
#include "update/updatelog.h"
#include "update/updatelogging.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <iterator>

namespace launcher {

bool isHttpAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

namespace {

// The statuses Qt follows when we allow it; they have no body of interest.
bool isFollowedRedirect(int status, const QByteArray& location)
{
    static constexpr int kFollowed[] = {301, 302, 303, 305, 307, 308};
    return !location.isEmpty() &&
           std::find(std::begin(kFollowed), std::end(kFollowed), status) != std::end(kFollowed);
}

} // namespace

void logTransferFailure(const QString& failure)
{
    appendUpdateLog(QStringLiteral("Try Download File Exception"));
    appendUpdateLog(failure);
}

Error<ErrorCode> httpStatusFailure(int status)
{
    return fail(ErrorCode::Network, QStringLiteral("Http status %1").arg(status), status);
}

HttpTransfer::HttpTransfer(QNetworkAccessManager& manager, const QUrl& url, Bounds bounds,
                           qint64 readBufferSize, const RawHeaders& headers, QObject* parent)
    : QObject(parent)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // The announced length must count the bytes we store: no transfer encoding
    // that Qt would undo behind our back.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    m_reply = manager.get(request);
    // Bounded, so a server that sends faster than we take cannot fill memory.
    m_reply->setReadBufferSize(readBufferSize);
    connect(m_reply, &QNetworkReply::redirected, this, &HttpTransfer::onRedirected);
    // Headers are judged as soon as they are in, so a reply we refuse is
    // aborted before its body is read.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_failure.isEmpty())
            announceHeaders();
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpTransfer::onFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received) { m_received = received; });
    startTimers(bounds);
}

void HttpTransfer::startTimers(const Bounds& bounds)
{
    if (bounds.connectMs > 0) {
        m_connectTimer.setSingleShot(true);
        m_connectTimer.setTimerType(Qt::PreciseTimer);
        connect(&m_connectTimer, &QTimer::timeout, this, [this, ms = bounds.connectMs] {
            giveUp(QStringLiteral("Connection timed out after %1 ms").arg(ms));
        });
        connect(m_reply, &QNetworkReply::requestSent, &m_connectTimer, &QTimer::stop);
        m_connectTimer.start(bounds.connectMs);
    }
    if (bounds.stallMs > 0) {
        m_stallTimer.setSingleShot(true);
        connect(&m_stallTimer, &QTimer::timeout, this, [this, ms = bounds.stallMs] {
            giveUp(QStringLiteral("Transfer stalled,no data for %1 ms").arg(ms));
        });
        const auto restart = [this] { m_stallTimer.start(); };
        connect(m_reply, &QNetworkReply::requestSent, this, restart);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, restart);
        connect(m_reply, &QNetworkReply::downloadProgress, this, restart);
        m_stallTimer.start(bounds.stallMs);
    }
    // The stall bound restarts on every byte; these two do not, so a server
    // that drips cannot hold the transfer for long.
    if (bounds.totalMs > 0) {
        m_totalTimer.setSingleShot(true);
        connect(&m_totalTimer, &QTimer::timeout, this, [this, ms = bounds.totalMs] {
            giveUp(QStringLiteral("Transfer took longer than %1 ms").arg(ms));
        });
        m_totalTimer.start(bounds.totalMs);
    }
    if (bounds.rateWindowMs > 0 && bounds.minBytesPerSecond > 0)
        startRateFloor(bounds.rateWindowMs, bounds.minBytesPerSecond);
}

void HttpTransfer::startRateFloor(int windowMs, qint64 minBytesPerSecond)
{
    connect(&m_rateTimer, &QTimer::timeout, this, [this, windowMs, minBytesPerSecond] {
        const qint64 bytes = m_received - m_receivedAtWindowStart;
        m_receivedAtWindowStart = m_received;
        if (bytes * 1000 >= minBytesPerSecond * windowMs)
            return;
        giveUp(QStringLiteral("Transfer too slow,%1 bytes in %2 ms,less than %3 bytes/s")
                   .arg(bytes)
                   .arg(windowMs)
                   .arg(minBytesPerSecond));
    });
    m_rateTimer.start(windowMs);
}

HttpTransfer::~HttpTransfer()
{
    cancel();
}

void HttpTransfer::stopTimers()
{
    m_connectTimer.stop();
    m_stallTimer.stop();
    m_totalTimer.stop();
    m_rateTimer.stop();
}

void HttpTransfer::cancel()
{
    stopTimers();
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    // A reply that already failed stops when it is deleted.
    if (m_reply->error() == QNetworkReply::NoError && !m_reply->isFinished())
        m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

void HttpTransfer::onRedirected(const QUrl& to)
{
    if (!isHttpAddress(to))
        return refuseRedirect(to);
    qCInfo(lcUpdate).noquote() << "following redirect to" << loggedUrl(to);
    emit m_reply->redirectAllowed();
}

void HttpTransfer::refuseRedirect(const QUrl& to)
{
    const QString line =
        QStringLiteral("Update refused.Redirect is not http or https:") + to.toString();
    appendUpdateLog(line);
    cancel();
    emit ended(fail(ErrorCode::Refused, line));
}

bool HttpTransfer::announceHeaders()
{
    if (m_headersSeen)
        return true;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return false;
    // Redirects to other schemes are not followed but end as a plain 3xx
    // reply; refuse them here as well.
    const QByteArray location = m_reply->rawHeader("Location");
    const QUrl target = m_reply->url().resolved(QUrl::fromEncoded(location));
    if (status.toInt() / 100 == 3 && !location.isEmpty() && !isHttpAddress(target)) {
        refuseRedirect(target);
        return false;
    }
    if (isFollowedRedirect(status.toInt(), location))
        return false; // not the final response yet
    m_headersSeen = true;
    emit headersArrived(status.toInt());
    return m_reply != nullptr; // the receiver may have cancelled
}

void HttpTransfer::onReadyRead()
{
    if (m_failure.isEmpty() && announceHeaders())
        emit dataArrived();
}

void HttpTransfer::onFinished()
{
    stopTimers();
    if (m_failure.isEmpty())
        announceHeaders();
    if (!m_reply)
        return; // the receiver cancelled
    if (!m_failure.isEmpty() || !m_headersSeen) {
        const Error<ErrorCode> failed = failure();
        cancel();
        emit ended(failed);
        return;
    }
    if (m_reply->bytesAvailable() > 0)
        emit dataArrived();
    if (!m_reply)
        return;
    // An error status or a connection closed early still ends the body; the
    // receiver judges the status and the length itself.
    const QNetworkReply::NetworkError error = m_reply->error();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool bodyEnded = error == QNetworkReply::NoError ||
                           error == QNetworkReply::RemoteHostClosedError || status >= 400;
    const Status outcome = bodyEnded ? Status(success()) : Status(failure());
    cancel();
    emit ended(outcome);
}

// Our own bounds are time bounds; the rest is what the connection reported.
Error<ErrorCode> HttpTransfer::failure() const
{
    if (!m_failure.isEmpty())
        return fail(ErrorCode::Timeout, m_failure);
    const QNetworkReply::NetworkError error = m_reply->error();
    return fail(error == QNetworkReply::TimeoutError ? ErrorCode::Timeout : ErrorCode::Network,
                m_reply->errorString(), static_cast<int>(error));
}

void HttpTransfer::giveUp(const QString& reason)
{
    if (!m_reply)
        return;
    qCWarning(lcUpdate).noquote() << "giving up on" << loggedUrl(m_reply->url()) << ":" << reason;
    m_failure = reason;
    m_reply->abort();
}

} // namespace launcher

#include "update/httptransfer.h"

#include "update/updatelog.h"
#include "update/updatelogging.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace launcher {

bool isHttpAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void logTransferFailure(const QString& failure)
{
    appendUpdateLog(QStringLiteral("Try Download File Exception"));
    appendUpdateLog(failure);
}

HttpTransfer::HttpTransfer(QNetworkAccessManager& manager, const QUrl& url, Bounds bounds,
                           qint64 readBufferSize, QObject* parent)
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
    m_reply = manager.get(request);
    m_reply->setReadBufferSize(readBufferSize);
    connect(m_reply, &QNetworkReply::redirected, this, &HttpTransfer::onRedirected);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpTransfer::onFinished);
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
}

HttpTransfer::~HttpTransfer()
{
    cancel();
}

void HttpTransfer::cancel()
{
    m_connectTimer.stop();
    m_stallTimer.stop();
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
    qCInfo(lcUpdate) << "following redirect to" << to;
    emit m_reply->redirectAllowed();
}

void HttpTransfer::refuseRedirect(const QUrl& to)
{
    appendUpdateLog(QStringLiteral("Update refused.Redirect is not http or https:") +
                    to.toString());
    cancel();
    emit ended(End::Refused, QString());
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
    m_connectTimer.stop();
    m_stallTimer.stop();
    if (m_failure.isEmpty())
        announceHeaders();
    if (!m_reply)
        return; // the receiver cancelled
    if (!m_failure.isEmpty() || !m_headersSeen) {
        const QString failure = m_failure.isEmpty() ? m_reply->errorString() : m_failure;
        cancel();
        emit ended(End::Failed, failure);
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
    const QString failure = bodyEnded ? QString() : m_reply->errorString();
    cancel();
    emit ended(bodyEnded ? End::Complete : End::Failed, failure);
}

void HttpTransfer::giveUp(const QString& reason)
{
    if (!m_reply)
        return;
    qCWarning(lcUpdate) << "giving up on" << m_reply->url() << ":" << reason;
    m_failure = reason;
    m_reply->abort();
}

} // namespace launcher

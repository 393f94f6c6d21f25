/*
 * Turns one HttpTransfer into a single reply string. A status of 400 or more ends it as soon as
 * the headers arrive. Body bytes collect in m_body until kAnswerLimit. The transfer's ended signal
 * then decides between the text and the failure. Each outcome passes through finish(), which lets
 * only the first one through, so fetched() is emitted once.
 */
#include "update/replytextfetch.h"

#include "base/loggedtext.h"
#include "update/updatelog.h"
#include "update/updatelogging.h"

#include <QNetworkReply>
#include <QTimer>

namespace launcher {

ReplyTextFetch::ReplyTextFetch(QNetworkAccessManager& manager, const QString& address,
                               HttpTransfer::Bounds bounds, QObject* parent)
    : QObject(parent)
{
    const QUrl url(address);
    if (!isHttpAddress(url)) {
        // Reported from the event loop, so that the caller has connected.
        QTimer::singleShot(0, this, [this] {
            const QString why = QStringLiteral("Address is not http or https");
            logTransferFailure(why);
            finish(fail(ErrorCode::InvalidInput, why));
        });
        return;
    }
    // The reply buffer of twice kAnswerLimit keeps memory bounded while still letting one read
    // carry the body past the limit, so onData can notice it.
    m_transfer = new HttpTransfer(manager, url, bounds, kAnswerLimit * 2, {}, this);
    connect(m_transfer, &HttpTransfer::headersArrived, this, &ReplyTextFetch::onHeaders);
    connect(m_transfer, &HttpTransfer::dataArrived, this, &ReplyTextFetch::onData);
    connect(m_transfer, &HttpTransfer::ended, this, &ReplyTextFetch::onEnded);
}

void ReplyTextFetch::onHeaders(int status)
{
    appendUpdateLog(QStringLiteral("Http QueryInfoStatusCode:%1").arg(status));
    if (status >= 400) {
        m_transfer->cancel();
        finish(httpStatusFailure(status));
    }
}

void ReplyTextFetch::onData()
{
    m_body += m_transfer->reply()->readAll();
    // Example: with kAnswerLimit 1024, a body of exactly 1024 bytes is refused, while one of 1023
    // bytes waits for onEnded.
    if (m_body.size() < kAnswerLimit)
        return;
    m_transfer->cancel();
    const QString line =
        QStringLiteral("Server response too long(%1 bytes or more),ignored").arg(kAnswerLimit);
    appendUpdateLog(line);
    finish(fail(ErrorCode::InvalidInput, line));
}

void ReplyTextFetch::onEnded(const Status& outcome)
{
    if (!outcome) {
        // A refused redirect is in the log already.
        if (outcome.errorCode() != ErrorCode::Refused)
            logTransferFailure(outcome.errorText());
        finish(outcome.error());
        return;
    }
    // The text ends at the first NUL, as a C string would.
    const qsizetype nul = m_body.indexOf('\0');
    finish(QString::fromUtf8(nul >= 0 ? m_body.left(nul) : m_body));
}

void ReplyTextFetch::finish(const Result<QString>& reply)
{
    // The guard keeps a later report from emitting fetched() a second time after onHeaders or
    // onData has already finished the fetch.
    if (m_done)
        return;
    m_done = true;
    if (reply)
        qCDebug(lcUpdate).noquote() << "reply text:" << loggedText(reply.value());
    else
        qCDebug(lcUpdate) << "no reply text:" << reply.errorText();
    emit fetched(reply);
}

ReplyTextFetch* fetchReplyText(QNetworkAccessManager& manager, const QString& address,
                               HttpTransfer::Bounds bounds, QObject* parent)
{
    return new ReplyTextFetch(manager, address, bounds, parent);
}

} // namespace launcher

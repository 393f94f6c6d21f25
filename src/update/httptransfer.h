#pragma once

#include "base/result.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <QNetworkReply>

class QNetworkAccessManager;

namespace launcher {

// True for the only schemes an update may come from.
bool isHttpAddress(const QUrl& url);

// The two lines a failed transfer leaves in the update log.
void logTransferFailure(const QString& failure);

// An error status of the server's (400 or more) as a reason; the update log
// has only its status line.
Error<ErrorCode> httpStatusFailure(int status);

// One GET with the bounds the updater needs: an optional bound on the
// connect phase, on silence, on the whole exchange and on a slow average
// rate, a bounded reply buffer, and redirects followed only to http or
// https addresses.
class HttpTransfer : public QObject
{
    Q_OBJECT
public:
    struct Bounds
    {
        int connectMs = 0; // 0: the platform's own
        int stallMs = 0;   // 0: none
        int totalMs = 0;   // 0: none
        // Given up when fewer than minBytesPerSecond arrive on average
        // over a window; 0: no floor.
        int rateWindowMs = 0;
        qint64 minBytesPerSecond = 0;
    };
    using RawHeaders = QList<QPair<QByteArray, QByteArray>>;

    HttpTransfer(QNetworkAccessManager& manager, const QUrl& url, Bounds bounds,
                 qint64 readBufferSize, const RawHeaders& headers = {}, QObject* parent = nullptr);
    ~HttpTransfer() override;

    // Stops without a further signal.
    void cancel();
    QNetworkReply* reply() const { return m_reply; }

signals:
    // Once, for the final response, as soon as its headers are in and
    // before any body data.
    void headersArrived(int status);
    void dataArrived();
    // Success when the body ended (the receiver judges status and length);
    // otherwise why not: Timeout when one of our bounds gave up, Network for
    // what the connection reported, Refused for a redirect we would not
    // follow, already written to the update log.
    void ended(const Status& outcome);

private:
    void onRedirected(const QUrl& to);
    void onReadyRead();
    void onFinished();
    void giveUp(const QString& reason);
    Error<ErrorCode> failure() const;
    void stopTimers();
    void refuseRedirect(const QUrl& to);
    bool announceHeaders();
    void startTimers(const Bounds& bounds);
    void startRateFloor(int windowMs, qint64 minBytesPerSecond);

    QPointer<QNetworkReply> m_reply;
    QTimer m_connectTimer;
    QTimer m_stallTimer;
    QTimer m_totalTimer;
    QTimer m_rateTimer;
    qint64 m_received = 0;
    qint64 m_receivedAtWindowStart = 0;
    QString m_failure;
    bool m_headersSeen = false;
};

} // namespace launcher

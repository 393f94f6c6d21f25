#pragma once

#include <QObject>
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

// One GET with the bounds the updater needs: an optional bound on the
// connect phase, a bound on silence during the whole transfer, and
// redirects followed only to http or https addresses.
class HttpTransfer : public QObject
{
    Q_OBJECT
public:
    struct Bounds
    {
        int connectMs = 0; // 0: the platform's own
        int stallMs = 0;   // 0: none
    };
    enum class End { Complete, Failed, Refused };

    HttpTransfer(QNetworkAccessManager& manager, const QUrl& url, Bounds bounds,
                 qint64 readBufferSize, QObject* parent = nullptr);
    ~HttpTransfer() override;

    // Stops without a further signal.
    void cancel();
    QNetworkReply* reply() const { return m_reply; }

signals:
    // Once, for the final response, before any body data.
    void headersArrived(int status);
    void dataArrived();
    // failure: empty when the body ended; otherwise why the transfer did not finish.
    void ended(HttpTransfer::End end, const QString& failure);

private:
    void onRedirected(const QUrl& to);
    void onReadyRead();
    void onFinished();
    void giveUp(const QString& reason);
    void refuseRedirect(const QUrl& to);
    bool announceHeaders();

    QPointer<QNetworkReply> m_reply;
    QTimer m_connectTimer;
    QTimer m_stallTimer;
    QString m_failure;
    bool m_headersSeen = false;
};

} // namespace launcher

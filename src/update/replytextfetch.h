#pragma once

#include "update/httptransfer.h"

#include <QByteArray>
#include <QObject>

namespace launcher {

// The body of one short reply as text, or why there is none; failures are
// also logged the update log's way. fetched() comes exactly once.
class ReplyTextFetch : public QObject
{
    Q_OBJECT
public:
    // Replies of this many bytes or more are not an answer of the server's.
    static constexpr qsizetype kAnswerLimit = 1024;

    ReplyTextFetch(QNetworkAccessManager& manager, const QString& address,
                   HttpTransfer::Bounds bounds, QObject* parent = nullptr);

signals:
    // The text, which may be empty, or why none came: Network (no connection,
    // an error status), Timeout, InvalidInput (not an http address, an
    // answer too long) or Refused (a redirect we would not follow).
    void fetched(const Result<QString>& reply);

private:
    void onHeaders(int status);
    void onData();
    void onEnded(const Status& outcome);
    void finish(const Result<QString>& reply);

    HttpTransfer* m_transfer = nullptr;
    QByteArray m_body;
    bool m_done = false;
};

// Starts the fetch; connect to fetched() before control returns to the loop.
ReplyTextFetch* fetchReplyText(QNetworkAccessManager& manager, const QString& address,
                               HttpTransfer::Bounds bounds, QObject* parent);

} // namespace launcher

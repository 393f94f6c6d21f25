#pragma once

#include "requestlog.h"

#include <QHttpServerResponder>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

struct Reply;

// Where one request's reply goes. It may be kept and sent later; sending
// notes the status in the request log and, when verbose, on stderr.
class Answer
{
public:
    Answer(QHttpServerResponder&& responder, QString request, RequestLog* log,
           RequestLog::Ticket ticket);

    // False when the client has gone away in the meantime.
    bool clientConnected() const { return !m_socket.isNull(); }
    void send(const Reply& reply);
    // A reply in two goes: the status line, the headers (with the length of
    // the whole body) and its first bytes now, the rest with sendRest.
    void sendHead(const Reply& reply, qsizetype firstBytes);
    void sendRest(const QByteArray& rest);

private:
    QHttpServerResponder m_responder;
    QPointer<QTcpSocket> m_socket;
    QString m_request;
    RequestLog* m_log;
    RequestLog::Ticket m_ticket;
};

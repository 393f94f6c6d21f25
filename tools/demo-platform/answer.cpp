/*
 * Sends one request's reply through the QHttpServerResponder it holds, either whole or as a head
 * followed later by the rest. Each send first logs the request and its status, and notes the
 * status in the request log if there is one. The socket is watched by a QPointer taken at
 * construction, so clientConnected can tell whether it has been destroyed since.
 */
#include "answer.h"

#include "demologging.h"
#include "reply.h"

Answer::Answer(QHttpServerResponder&& responder, QString request, RequestLog* log,
               RequestLog::Ticket ticket)
    : m_responder(std::move(responder)), m_socket(m_responder.socket()),
      m_request(std::move(request)), m_log(log), m_ticket(ticket)
{
}

void Answer::send(const Reply& reply)
{
    qCInfo(lcDemo).noquote() << m_request << reply.statusNumber();
    if (m_log)
        m_log->setStatus(m_ticket, reply.statusNumber());
    reply.sendTo(std::move(m_responder));
}

void Answer::sendHead(const Reply& reply, qsizetype firstBytes)
{
    qCInfo(lcDemo).noquote() << m_request << reply.statusNumber() << "(first" << firstBytes << "of"
                             << reply.body.size() << "bytes)";
    if (m_log)
        m_log->setStatus(m_ticket, reply.statusNumber());
    m_responder.writeStatusLine(reply.status);
    m_responder.writeHeader(QByteArrayLiteral("Content-Type"), reply.contentType);
    m_responder.writeHeader(QByteArrayLiteral("Content-Length"),
                            QByteArray::number(reply.body.size()));
    for (const auto& [name, value] : reply.headers)
        m_responder.writeHeader(name, value);
    // Content-Length announces the whole body, so the client keeps waiting for what sendRest
    // writes. firstBytes must not exceed the body's size.
    m_responder.writeBody(reply.body.first(firstBytes));
}

void Answer::sendRest(const QByteArray& rest)
{
    m_responder.writeBody(rest);
}

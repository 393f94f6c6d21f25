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

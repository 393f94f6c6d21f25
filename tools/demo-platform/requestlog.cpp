#include "requestlog.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QMetaEnum>

namespace {

QString methodName(QHttpServerRequest::Method method)
{
    return QString::fromLatin1(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(
                                   static_cast<int>(method)))
        .toUpper();
}

// Every Cookie header the request holds, in order, as one.
QString cookieHeader(const QHttpServerRequest& request)
{
    QStringList values;
    for (const auto& [name, value] : request.headers()) {
        if (name.compare("cookie", Qt::CaseInsensitive) == 0)
            values.append(QString::fromLatin1(value));
    }
    return values.join(QStringLiteral("; "));
}

} // namespace

QString RequestLog::describe(const QHttpServerRequest& request)
{
    return methodName(request.method()) + u' ' +
           request.url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
}

RequestLog::Ticket RequestLog::record(const QHttpServerRequest& request)
{
    ++m_counts[request.url().path()];
    m_entries.append({describe(request), cookieHeader(request), 0});
    return {m_generation, m_entries.size() - 1};
}

void RequestLog::setStatus(const Ticket& ticket, int status)
{
    // A reset between arrival and answer leaves nothing to fill in.
    if (ticket.generation == m_generation && ticket.index >= 0 && ticket.index < m_entries.size())
        m_entries[ticket.index].status = status;
}

QJsonObject RequestLog::toJson() const
{
    QJsonObject counts;
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
        counts.insert(it.key(), it.value());
    QJsonArray lines;
    QJsonArray cookies;
    for (const Entry& entry : m_entries) {
        const QString status =
            entry.status == 0 ? QStringLiteral("pending") : QString::number(entry.status);
        lines.append(QString(entry.request + u' ' + status));
        cookies.append(entry.cookies);
    }
    return {{QStringLiteral("counts"), counts},
            {QStringLiteral("log"), lines},
            {QStringLiteral("cookies"), cookies}};
}

void RequestLog::clear()
{
    m_counts.clear();
    m_entries.clear();
    ++m_generation;
}

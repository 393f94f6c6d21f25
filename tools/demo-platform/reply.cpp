#include "reply.h"

#include <QHttpServerResponse>
#include <QJsonDocument>

Reply Reply::html(const QByteArray& page, Status status)
{
    return Reply{status, QByteArrayLiteral("text/html; charset=utf-8"), page, {}};
}

Reply Reply::text(const QByteArray& body, Status status)
{
    return Reply{status, QByteArrayLiteral("text/plain; charset=utf-8"), body, {}};
}

Reply Reply::json(const QJsonObject& object)
{
    return Reply{Status::Ok,
                 QByteArrayLiteral("application/json"),
                 QJsonDocument(object).toJson(QJsonDocument::Compact),
                 {}};
}

Reply Reply::redirect(Status status, const QByteArray& location)
{
    Reply reply = text(QByteArrayLiteral("See ") + location + '\n', status);
    return reply.withHeader(QByteArrayLiteral("Location"), location);
}

Reply Reply::noContent()
{
    return Reply{Status::NoContent, QByteArrayLiteral("text/plain"), {}, {}};
}

Reply& Reply::withHeader(const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
    return *this;
}

void Reply::sendTo(QHttpServerResponder&& responder) const
{
    QHttpServerResponse response(contentType, body, status);
    for (const auto& [name, value] : headers)
        response.addHeader(name, value);
    response.write(std::move(responder));
}

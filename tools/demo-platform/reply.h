#pragma once

#include <QByteArray>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QList>

#include <utility>

// One whole answer to a request.
struct Reply
{
    using Status = QHttpServerResponder::StatusCode;

    Status status = Status::Ok;
    QByteArray contentType;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;

    static Reply html(const QByteArray& page, Status status = Status::Ok);
    static Reply text(const QByteArray& body, Status status = Status::Ok);
    static Reply json(const QJsonObject& object);
    static Reply redirect(Status status, const QByteArray& location);
    static Reply noContent();

    Reply& withHeader(const QByteArray& name, const QByteArray& value);
    int statusNumber() const { return static_cast<int>(status); }
    void sendTo(QHttpServerResponder&& responder) const;
};

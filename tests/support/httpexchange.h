#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

#include <ostream>

// One HTTP request and its answer, as a browser would see it on the wire:
// no redirect is followed and no cookie is kept or added on its own.
struct HttpAnswer
{
    int status = 0; // 0: no answer (connection error or time-out)
    QByteArray body;
    QByteArray location;
    QByteArray cacheControl;
    QByteArray contentEncoding;
    qint64 contentLength = -1;
    QList<QNetworkCookie> cookies;

    QString text() const { return QString::fromUtf8(body); }
};

void PrintTo(const HttpAnswer& answer, std::ostream* os);

class HttpExchange
{
public:
    static HttpAnswer get(const QUrl& url, const QByteArray& cookieHeader = {});
    static HttpAnswer post(const QUrl& url, const QByteArray& form,
                           const QByteArray& cookieHeader = {});
    // "name=value; ..." for the cookies, as a browser sends them back.
    static QByteArray cookieHeader(const QList<QNetworkCookie>& cookies);
};

#include "support/httpexchange.h"

#include "support/processrunner.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

QNetworkRequest plainRequest(const QUrl& url, const QByteArray& cookieHeader)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!cookieHeader.isEmpty())
        request.setRawHeader("Cookie", cookieHeader);
    return request;
}

HttpAnswer collect(QNetworkReply* reply)
{
    const std::unique_ptr<QNetworkReply> owned(reply);
    HttpAnswer answer;
    if (!testsupport::waitFor([&] { return reply->isFinished(); }, 30000))
        return answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.location = reply->rawHeader("Location");
    answer.cacheControl = reply->rawHeader("Cache-Control");
    answer.contentEncoding = reply->rawHeader("Content-Encoding");
    const QByteArray length = reply->rawHeader("Content-Length");
    answer.contentLength = length.isEmpty() ? -1 : length.toLongLong();
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
            answer.cookies += QNetworkCookie::parseCookies(value);
    }
    return answer;
}

} // namespace

void PrintTo(const HttpAnswer& answer, std::ostream* os)
{
    *os << "HTTP " << answer.status << " Location=" << answer.location.toStdString()
        << " body=" << answer.body.left(300).toStdString();
}

HttpAnswer HttpExchange::get(const QUrl& url, const QByteArray& cookieHeader)
{
    QNetworkAccessManager manager;
    return collect(manager.get(plainRequest(url, cookieHeader)));
}

HttpAnswer HttpExchange::post(const QUrl& url, const QByteArray& form,
                              const QByteArray& cookieHeader)
{
    QNetworkRequest request = plainRequest(url, cookieHeader);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkAccessManager manager;
    return collect(manager.post(request, form));
}

QByteArray HttpExchange::cookieHeader(const QList<QNetworkCookie>& cookies)
{
    QList<QByteArray> pairs;
    for (const QNetworkCookie& cookie : cookies)
        pairs.append(cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
    return pairs.join("; ");
}

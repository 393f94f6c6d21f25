/*
 * Builds the error pages. Each helper picks a status and a message; page logs them with the
 * request's path and query and renders the shared problem template with a link back to the login
 * page.
 */
#include "problempage.h"

#include "demologging.h"
#include "pages.h"

#include <QHttpServerRequest>

Reply ProblemPage::notFound(const QHttpServerRequest& request)
{
    return page(request, Reply::Status::NotFound,
                QStringLiteral("没有这个页面 / There is no such page: ") + request.url().path());
}

Reply ProblemPage::methodNotAllowed(const QHttpServerRequest& request)
{
    return page(request, Reply::Status::MethodNotAllowed,
                QStringLiteral("这个页面不接受这种请求 / This page does not take that method"))
        .withHeader(QByteArrayLiteral("Allow"), QByteArrayLiteral("GET, POST"));
}

Reply ProblemPage::badRequest(const QHttpServerRequest& request, const QString& why)
{
    return page(request, Reply::Status::BadRequest, why);
}

Reply ProblemPage::page(const QHttpServerRequest& request, Reply::Status status,
                        const QString& message)
{
    const int number = static_cast<int>(status);
    qCWarning(lcDemo).noquote() << number
                                << request.url().toString(QUrl::RemoveScheme |
                                                          QUrl::RemoveAuthority)
                                << message;
    // The message is passed as a value, so render HTML-escapes it, including the request path that
    // notFound puts into it.
    return Reply::html(
        Pages::render(QStringLiteral("problem"),
                      {{QStringLiteral("STATUS"), QString::number(number)},
                       {QStringLiteral("MESSAGE"), message},
                       {QStringLiteral("LOGIN_URL"), QStringLiteral(DEMO_LOGIN_PATH)}}),
        status);
}

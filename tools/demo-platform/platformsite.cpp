/*
 * Serves the platform pages and decides who is logged in. handle takes login and logout without a
 * session and serves the news and help articles freely. The logged-in paths need a session;
 * without one they redirect to the login page. Once logged in, a server entry reaches its game
 * address in several ways: the server list, a form post answered with 303, a chain of redirect
 * hops, a script redirect page or a frame page. Logging in and out changes the shared
 * SessionStore, and its cookies are sent back as Set-Cookie headers.
 */
#include "platformsite.h"

#include "demologging.h"
#include "pages.h"
#include "problempage.h"
#include "sessionstore.h"

#include <QHttpServerRequest>
#include <QUrlQuery>

namespace {

const QString kLoginPath = QStringLiteral(DEMO_LOGIN_PATH);
const QString kServerListPath = QStringLiteral("/ostrels/qnbx/serverlist.php");
const QString kLogoutPath = QStringLiteral("/ostrels/qnbx/logout.php");
// This bounds the hop count, so /go/hop/10/3 is not found.
constexpr int kMaxHops = 9;

std::optional<int> numberIn(const QString& text, int low, int high)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    // A non-number or a value out of range gives no value; for servers, "0" and "100" are both
    // rejected.
    if (!ok || number < low || number > high)
        return std::nullopt;
    return number;
}

std::optional<int> serverNumber(const QString& text)
{
    return numberIn(text, 1, 99);
}

// An HTML form's urlencoded body; "+" stands for a blank there.
QUrlQuery formFields(const QByteArray& body)
{
    // "+" is replaced before QUrlQuery decodes the text, so an encoded %2B still ends as a real
    // plus: "a+b%2Bc" reads as "a b+c".
    return QUrlQuery(QString::fromUtf8(body).replace(u'+', u' '));
}

QString field(const QUrlQuery& form, const QString& name)
{
    return form.queryItemValue(name, QUrl::FullyDecoded);
}

bool isLoggedInPath(const QString& path)
{
    // The "/go/" prefix covers the hop, script and form entries alike.
    return path == kServerListPath || path.startsWith(QLatin1String("/go/")) ||
           path.startsWith(QLatin1String("/frames/server/"));
}

} // namespace

PlatformSite::PlatformSite(SessionStore& sessions, const QString& baseUrl)
    : m_sessions(sessions), m_baseUrl(baseUrl)
{
}

std::optional<Reply> PlatformSite::handle(const QHttpServerRequest& request)
{
    const QString path = request.url().path();
    if (path == kLoginPath)
        return loginRoute(request);
    if (path == kLogoutPath)
        return logOut(request);
    // mid(1) drops the slash, so /news renders the "news" page.
    if (path == QLatin1String("/news") || path == QLatin1String("/help"))
        return Reply::html(Pages::render(path.mid(1)));
    if (!isLoggedInPath(path))
        return std::nullopt;
    const QString user = m_sessions.userOf(request);
    if (user.isEmpty())
        return Reply::redirect(Reply::Status::Found, (m_baseUrl + kLoginPath).toUtf8());
    return loggedInRoute(request, user);
}

Reply PlatformSite::loginRoute(const QHttpServerRequest& request)
{
    // Only GET and POST are taken; any other method gets 405.
    if (request.method() == QHttpServerRequest::Method::Post)
        return logIn(request);
    if (request.method() == QHttpServerRequest::Method::Get)
        return loginPage({}, {});
    return ProblemPage::methodNotAllowed(request);
}

Reply PlatformSite::logIn(const QHttpServerRequest& request)
{
    const QUrlQuery form = formFields(request.body());
    const QString user = field(form, QStringLiteral("user"));
    if (!SessionStore::isDemoAccount(user, field(form, QStringLiteral("password")))) {
        qCInfo(lcDemo) << "login refused for user" << user;
        // A refused login shows the form again with the user name kept.
        return loginPage(user, QStringLiteral("用户名或密码错误 / Wrong user name or password"));
    }
    // Any non-empty remember value counts, such as a checkbox's "on".
    const bool remember = !field(form, QStringLiteral("remember")).isEmpty();
    qCInfo(lcDemo) << "user" << user << "logged in" << (remember ? "(remembered)" : "");
    // 303 makes the browser follow with a GET, so reloading the server list does not post the
    // password again.
    Reply reply = Reply::redirect(Reply::Status::SeeOther, (m_baseUrl + kServerListPath).toUtf8());
    for (const QByteArray& cookie : m_sessions.logIn(user, remember))
        reply.withHeader(QByteArrayLiteral("Set-Cookie"), cookie);
    return reply;
}

Reply PlatformSite::logOut(const QHttpServerRequest& request)
{
    Reply reply = Reply::redirect(Reply::Status::SeeOther, (m_baseUrl + kLoginPath).toUtf8());
    // Logging out needs no session; it redirects to the login page either way.
    for (const QByteArray& cookie : m_sessions.logOut(request))
        reply.withHeader(QByteArrayLiteral("Set-Cookie"), cookie);
    return reply;
}

Reply PlatformSite::loggedInRoute(const QHttpServerRequest& request, const QString& user) const
{
    const QString path = request.url().path();
    if (path == kServerListPath)
        return Reply::html(
            Pages::render(QStringLiteral("serverlist"),
                          {{QStringLiteral("BASE"), m_baseUrl}, {QStringLiteral("USER"), user}}));
    if (path == QLatin1String("/go/form"))
        return formEntry(request);
    // SkipEmptyParts makes "/go/script/5/" split the same way as "/go/script/5".
    if (auto entry = serverEntryRoute(path.split(u'/', Qt::SkipEmptyParts)))
        return *entry;
    return ProblemPage::notFound(request);
}

// /go/hop/<hops>/<server>, /go/script/<server>, /frames/server/<server>.
std::optional<Reply> PlatformSite::serverEntryRoute(const QStringList& parts) const
{
    // value() gives an empty string for a missing part, so a short path builds a kind that matches
    // nothing.
    const QString kind = parts.value(0) + u'/' + parts.value(1);
    if (kind == QLatin1String("go/hop") && parts.size() == 4)
        return redirectHop(parts[2], parts[3]);
    // A wrong-length hop path lands here. For example, /go/hop/5 has three parts, reads 5 as a
    // server, matches neither kind below and ends as not-found.
    const std::optional<int> server = parts.size() == 3 ? serverNumber(parts[2]) : std::nullopt;
    if (!server)
        return std::nullopt;
    const Pages::Values values{{QStringLiteral("SERVER"), QString::number(*server)},
                               {QStringLiteral("GAME_URL"), gameAddress(*server)}};
    if (kind == QLatin1String("go/script"))
        return Reply::html(Pages::render(QStringLiteral("scriptredirect"), values));
    if (kind == QLatin1String("frames/server"))
        return Reply::html(Pages::render(QStringLiteral("serverframe"), values));
    return std::nullopt;
}

Reply PlatformSite::formEntry(const QHttpServerRequest& request) const
{
    if (request.method() != QHttpServerRequest::Method::Post)
        return ProblemPage::methodNotAllowed(request);
    const std::optional<int> server =
        serverNumber(field(formFields(request.body()), QStringLiteral("server")));
    if (!server)
        return ProblemPage::badRequest(request, QStringLiteral("表单里没有有效的服务器 / The form "
                                                               "names no valid server"));
    return Reply::redirect(Reply::Status::SeeOther, gameAddress(*server).toUtf8());
}

std::optional<Reply> PlatformSite::redirectHop(const QString& hops, const QString& server) const
{
    const std::optional<int> left = numberIn(hops, 1, kMaxHops);
    const std::optional<int> number = serverNumber(server);
    if (!left || !number)
        return std::nullopt;
    // The hop count is the number of redirects left: /go/hop/3/7 goes to /go/hop/2/7, then to
    // /go/hop/1/7, then to /play_gamecode/7.
    const QString next = *left == 1 ? gameAddress(*number)
                                    : m_baseUrl + u"/go/hop/" + QString::number(*left - 1) + u'/' +
                                          QString::number(*number);
    return Reply::redirect(Reply::Status::Found, next.toUtf8());
}

Reply PlatformSite::loginPage(const QString& user, const QString& error) const
{
    return Reply::html(
        Pages::render(QStringLiteral("login"), {{QStringLiteral("LOGIN_PATH"), kLoginPath},
                                                {QStringLiteral("USER"), user},
                                                {QStringLiteral("ERROR"), error}}));
}

QString PlatformSite::gameAddress(int server) const
{
    // The game address is absolute, built on the same base URL as the platform.
    return m_baseUrl + u"/play_gamecode/" + QString::number(server);
}

/*
 * Answers the game's own addresses and returns an empty optional for anything else, so the caller
 * can try other sites. serverOf reads a server name from three address forms. A valid name with a
 * logged-in session gets the game page, a request without a login gets a 401 please-login page,
 * and a bad name gets a 404. The ping, the event reports, the cached coin picture and the
 * frame-links page share the same fall-through shape. Sessions are only read here; logins are made
 * by PlatformSite.
 */
#include "gamesite.h"

#include "demologging.h"
#include "pages.h"
#include "problempage.h"
#include "sessionstore.h"

#include <QHttpServerRequest>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

const QString kGamePrefix = QStringLiteral("/play_gamecode/");

// Server names are short words; anything else is a bad address.
bool isServerName(const QString& name)
{
    // The pattern is anchored and allows 1 to 32 characters, so "91" matches while "a/b" or an
    // empty name does not, and any further path segment makes the address bad.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
    return word.match(name).hasMatch();
}

bool isReportedEvent(const QUrlQuery& query)
{
    static const QStringList types{QStringLiteral("mousedown"), QStringLiteral("mouseup"),
                                   QStringLiteral("dblclick"), QStringLiteral("contextmenu")};
    bool ok = false;
    // An empty or non-numeric button fails toInt. For example, type=mouseup&button=2 is accepted,
    // while button=5 or a missing type is rejected.
    const int button = query.queryItemValue(QStringLiteral("button")).toInt(&ok);
    return types.contains(query.queryItemValue(QStringLiteral("type"))) && ok && button >= 0 &&
           button <= 4;
}

Reply staticCoin()
{
    Reply reply{Reply::Status::Ok,
                QByteArrayLiteral("image/svg+xml"),
                Pages::resource(QStringLiteral(":/static/coin.svg")),
                {}};
    // max-age is one year in seconds.
    return reply.withHeader(QByteArrayLiteral("Cache-Control"),
                            QByteArrayLiteral("public, max-age=31536000"));
}

} // namespace

GameSite::GameSite(const SessionStore& sessions, const QString& baseUrl)
    : m_sessions(sessions), m_loginUrl(baseUrl + QStringLiteral(DEMO_LOGIN_PATH))
{
}

std::optional<Reply> GameSite::handle(const QHttpServerRequest& request) const
{
    const QString path = request.url().path();
    if (const std::optional<QString> server = serverOf(request))
        return server->isEmpty() ? ProblemPage::notFound(request) : gamePage(request, *server);
    if (path == QLatin1String("/api/ping"))
        return ping(request);
    if (path == QLatin1String("/api/events"))
        return eventReport(request);
    if (path == QLatin1String("/static/coin.svg"))
        return staticCoin();
    if (path == QLatin1String("/frames/links"))
        return Reply::html(Pages::render(QStringLiteral("framelinks")));
    return std::nullopt;
}

// The server a game address names: /play_gamecode/<server>, /game/s<server>
// (its fragment carries the marker) or /game/play?server=<server> (its query
// does). Empty optional: not a game address; empty name: a bad one.
std::optional<QString> GameSite::serverOf(const QHttpServerRequest& request) const
{
    const QString path = request.url().path();
    QString name;
    if (path.startsWith(kGamePrefix))
        name = path.mid(kGamePrefix.size());
    else if (path.startsWith(QLatin1String("/game/s")))
        name = path.mid(7);
    else if (path == QLatin1String("/game/play"))
        name = request.query().queryItemValue(QStringLiteral("server"));
    else
        return std::nullopt;
    return isServerName(name) ? name : QString();
}

Reply GameSite::gamePage(const QHttpServerRequest& request, const QString& server) const
{
    const QString user = m_sessions.userOf(request);
    // An empty user means the request carries no valid session.
    if (user.isEmpty()) {
        qCInfo(lcDemo) << "game page of server" << server << "asked for without a login";
        return Reply::html(Pages::render(QStringLiteral("pleaselogin"),
                                         {{QStringLiteral("LOGIN_URL"), m_loginUrl}}),
                           Reply::Status::Unauthorized);
    }
    return Reply::html(Pages::render(QStringLiteral("game"), {{QStringLiteral("SERVER"), server},
                                                              {QStringLiteral("USER"), user}}));
}

Reply GameSite::ping(const QHttpServerRequest& request) const
{
    const bool loggedIn = !m_sessions.userOf(request).isEmpty();
    Reply reply = Reply::json({{QStringLiteral("connected"), loggedIn}});
    // The body still says connected false; no-store keeps every ping from being answered out of a
    // cache.
    if (!loggedIn)
        reply.status = Reply::Status::Unauthorized;
    return reply.withHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
}

Reply GameSite::eventReport(const QHttpServerRequest& request) const
{
    // A valid report gets 204 and nothing is stored.
    if (!isReportedEvent(request.query()))
        return ProblemPage::badRequest(request, QStringLiteral("unknown event report"));
    return Reply::noContent();
}

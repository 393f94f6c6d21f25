/*
 * Answers every HTTP request in a fixed order. Paths under /control/ go to controlReply and stay
 * out of the request log. Every other request is recorded, then offered to the update site, which
 * may answer it by itself. Otherwise it goes to the platform, real game, game and hostile ad sites
 * in turn, and the first reply wins. HTML replies are then decorated: the login page gets hostile
 * ads when they are enabled, and every HTML page gets the bench script when bench hooks are on.
 * All the sites share one SessionStore, so a login made on the platform site is seen by both game
 * sites.
 */
#include "demoplatform.h"

#include "answer.h"
#include "demologging.h"
#include "problempage.h"

#include <QHttpServerRequest>
#include <QJsonObject>

namespace {

// Only the path prefix with its trailing slash counts, so a bare "/control" is routed to the sites
// like any other page.
bool isControl(const QHttpServerRequest& request)
{
    return request.url().path().startsWith(QLatin1String("/control/"));
}

} // namespace

// m_sessions is declared before the sites that keep a reference to it, so it is built first.
DemoPlatform::DemoPlatform(UpdateOffer offer, UpdateHolds holds, const QString& baseUrl,
                           bool benchHooks, const RealGame& realGame, QObject* parent)
    : QAbstractHttpServer(parent), m_platform(m_sessions, baseUrl),
      m_realGame(m_sessions, realGame.folders, realGame.pageName), m_game(m_sessions, baseUrl),
      m_updates(std::move(offer), holds, baseUrl)
{
    // Bench hooks exist only when asked for, and the later m_bench checks are what turns them on
    // or off.
    if (benchHooks)
        m_bench.emplace(m_sessions);
}

bool DemoPlatform::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // Control requests stay out of the log, so tests count only what the
    // launcher fetched.
    if (isControl(request)) {
        // No log and no record are passed, so nothing about a control request is added to what
        // /control/requests reports.
        Answer(makeResponder(request, socket), RequestLog::describe(request), nullptr, {})
            .send(controlReply(request));
        return true;
    }
    Answer answer(makeResponder(request, socket), RequestLog::describe(request), &m_log,
                  m_log.record(request));
    // When the update site takes the request it sends through the answer itself, possibly later,
    // and the sites below never see it.
    if (m_updates.handle(request, answer))
        return true;
    Reply reply = siteReply(request);
    // The ads go only into an HTML reply for the login path, so an error page or a redirect on
    // that path is left as it is.
    if (m_hostileAds && request.url().path() == QLatin1String(DEMO_LOGIN_PATH) &&
        reply.contentType.startsWith("text/html"))
        reply.body = m_hostileAds->withAds(reply.body);
    if (m_bench && reply.contentType.startsWith("text/html"))
        reply.body = BenchHooks::withScript(reply.body);
    answer.send(reply);
    return true;
}

void DemoPlatform::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    ProblemPage::notFound(request).sendTo(makeResponder(request, socket));
}

Reply DemoPlatform::controlReply(const QHttpServerRequest& request)
{
    // The loopback check comes before the path check, so a remote client gets 403 even for a
    // control path that does not exist.
    if (!request.remoteAddress().isLoopback()) {
        qCWarning(lcDemo) << "control request from" << request.remoteAddress() << "refused";
        return Reply::text("control is for loopback clients only\n", Reply::Status::Forbidden);
    }
    const QString path = request.url().path();
    if (path == QLatin1String("/control/requests"))
        return Reply::json(m_log.toJson());
    if (path == QLatin1String("/control/reset")) {
        m_log.clear();
        return Reply::json({{QStringLiteral("reset"), true}});
    }
    if (path == QLatin1String("/control/release-version-check"))
        return Reply::json({{QStringLiteral("released"), m_updates.releaseChecks()}});
    if (path == QLatin1String("/control/release-download"))
        return Reply::json({{QStringLiteral("released"), m_updates.releaseDownloads()}});
    // Bench control paths exist only while bench hooks are on; otherwise they end as not-found.
    if (m_bench) {
        if (std::optional<Reply> reply = m_bench->handle(request))
            return *reply;
    }
    return ProblemPage::notFound(request);
}

Reply DemoPlatform::siteReply(const QHttpServerRequest& request)
{
    // The order decides ties: RealGameSite sees a game address before GameSite does, and anything
    // no site claims falls through to the checks below.
    if (std::optional<Reply> reply = m_platform.handle(request))
        return *reply;
    if (std::optional<Reply> reply = m_realGame.handle(request))
        return *reply;
    if (std::optional<Reply> reply = m_game.handle(request))
        return *reply;
    if (m_hostileAds) {
        if (std::optional<Reply> reply = m_hostileAds->handle(request))
            return *reply;
    }
    if (request.url().path() == QLatin1String("/"))
        return Reply::redirect(Reply::Status::Found, QByteArrayLiteral(DEMO_LOGIN_PATH));
    return ProblemPage::notFound(request);
}

/*
 * Serves the benchmark's control addresses and adds the beacon script to pages. handle sends
 * /control/beacon to record, which stamps each beacon with its arrival time and keeps it in
 * memory. /control/beacons returns every beacon kept so far as JSON. /control/sign-in logs a demo
 * account in through the SessionStore and redirects. Any other path gives an empty result, so the
 * caller routes it elsewhere.
 */
#include "benchhooks.h"

#include "demologging.h"
#include "pages.h"
#include "sessionstore.h"

#include <QHttpServerRequest>
#include <QUrlQuery>

#include <chrono>

namespace {

// Milliseconds on the clock that the benchmark reads too (CLOCK_MONOTONIC).
double monotonicMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Counting in microseconds keeps sub-millisecond detail: 1234567 µs becomes 1234.567 ms.
    return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) /
           1000.0;
}

QString item(const QHttpServerRequest& request, const QString& name)
{
    // A missing parameter gives an empty string. Percent-escapes are fully decoded.
    return QUrlQuery(request.url()).queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace

BenchHooks::BenchHooks(SessionStore& sessions) : m_sessions(sessions) {}

QByteArray BenchHooks::withScript(const QByteArray& page)
{
    // The script is read from the resource once, on the first call, and reused afterwards.
    static const QByteArray script =
        "<script>" + Pages::resource(QStringLiteral(":/pages/beacon.js")) + "</script>";
    // The script goes just before the first "</head>". A page without one is returned unchanged.
    const qsizetype head = page.indexOf("</head>");
    if (head < 0)
        return page;
    return QByteArray(page).insert(head, script);
}

std::optional<Reply> BenchHooks::handle(const QHttpServerRequest& request)
{
    const QString path = request.url().path();
    if (path == QLatin1String("/control/beacon"))
        return record(request);
    if (path == QLatin1String("/control/beacons"))
        return Reply::json({{QStringLiteral("beacons"), m_beacons}});
    if (path == QLatin1String("/control/sign-in"))
        return signIn(request);
    return std::nullopt;
}

Reply BenchHooks::record(const QHttpServerRequest& request)
{
    const double arrived = monotonicMs();
    const QJsonObject beacon{{QStringLiteral("ms"), arrived},
                             {QStringLiteral("what"), item(request, QStringLiteral("what"))},
                             {QStringLiteral("page"), item(request, QStringLiteral("page"))},
                             {QStringLiteral("detail"), item(request, QStringLiteral("detail"))}};
    // Beacons accumulate for as long as the object lives. Nothing here clears them.
    m_beacons.append(beacon);
    qCDebug(lcDemo) << "beacon" << beacon;
    return Reply::noContent();
}

// /control/sign-in?user=U&password=P&next=/path: the form's login with
// "remember me", answered with a redirect to a path on this platform.
Reply BenchHooks::signIn(const QHttpServerRequest& request)
{
    const QString user = item(request, QStringLiteral("user"));
    const QString next = item(request, QStringLiteral("next"));
    // The account is checked before next, so a wrong password answers 403 even when next is also
    // bad.
    if (!SessionStore::isDemoAccount(user, item(request, QStringLiteral("password"))))
        return Reply::text("not a demo account\n", Reply::Status::Forbidden);
    if (!next.startsWith(u'/') || next.startsWith(QLatin1String("//")))
        return Reply::text("next must be a path on this platform\n", Reply::Status::BadRequest);
    Reply reply = Reply::redirect(Reply::Status::SeeOther, next.toUtf8());
    // Each cookie from logIn becomes a separate Set-Cookie header on the redirect.
    for (const QByteArray& cookie : m_sessions.logIn(user, true))
        reply.withHeader(QByteArrayLiteral("Set-Cookie"), cookie);
    qCInfo(lcDemo) << "user" << user << "signed in by address";
    return reply;
}

#pragma once

#include "reply.h"

#include <QJsonArray>

class QHttpServerRequest;
class SessionStore;

// What --bench-hooks adds for the journey benchmark: a script in every page
// that reports its first visible frame, field focus and game link clicks as
// beacons; the beacons with their arrival time on the machine's monotonic
// clock; and a sign-in by address, so a browser without input gets the
// same login cookies as a player.
class BenchHooks
{
public:
    explicit BenchHooks(SessionStore& sessions);

    // The page with the reporting script added to its head.
    static QByteArray withScript(const QByteArray& page);

    // /control/beacon, /control/beacons, /control/sign-in; empty for others.
    std::optional<Reply> handle(const QHttpServerRequest& request);

private:
    Reply record(const QHttpServerRequest& request);
    Reply signIn(const QHttpServerRequest& request);

    SessionStore& m_sessions;
    QJsonArray m_beacons;
};

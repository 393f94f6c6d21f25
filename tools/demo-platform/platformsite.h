#pragma once

#include "reply.h"

#include <QString>

#include <optional>

class QHttpServerRequest;
class SessionStore;

// The platform's pages around the game: the login page, the server list,
// the different ways a server entry reaches its game address, and
// ordinary articles that lead nowhere near a game.
class PlatformSite
{
public:
    PlatformSite(SessionStore& sessions, const QString& baseUrl);

    // Empty when the path is not one of this site's.
    std::optional<Reply> handle(const QHttpServerRequest& request);

private:
    Reply loginRoute(const QHttpServerRequest& request);
    Reply logIn(const QHttpServerRequest& request);
    Reply logOut(const QHttpServerRequest& request);
    Reply loggedInRoute(const QHttpServerRequest& request, const QString& user) const;
    std::optional<Reply> serverEntryRoute(const QStringList& parts) const;
    Reply formEntry(const QHttpServerRequest& request) const;
    std::optional<Reply> redirectHop(const QString& hops, const QString& server) const;
    Reply loginPage(const QString& user, const QString& error) const;
    QString gameAddress(int server) const;

    SessionStore& m_sessions;
    QString m_baseUrl;
};

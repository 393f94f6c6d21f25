#pragma once

#include "reply.h"

#include <QString>

#include <optional>

class QHttpServerRequest;
class SessionStore;

// The game: its page at every play_gamecode address (and the query and
// fragment variants), its connection check, the mouse-event reports it
// sends, and its long-cached picture.
class GameSite
{
public:
    GameSite(const SessionStore& sessions, const QString& baseUrl);

    // Empty when the path is not one of this site's.
    std::optional<Reply> handle(const QHttpServerRequest& request) const;

private:
    std::optional<QString> serverOf(const QHttpServerRequest& request) const;
    Reply gamePage(const QHttpServerRequest& request, const QString& server) const;
    Reply ping(const QHttpServerRequest& request) const;
    Reply eventReport(const QHttpServerRequest& request) const;

    const SessionStore& m_sessions;
    QString m_loginUrl;
};

#pragma once

#include "reply.h"

#include <QString>
#include <QStringList>

#include <optional>

class QHttpServerRequest;
class SessionStore;

// Where a real game's files are and which of them is its page (none: the
// demo game stays).
struct RealGame
{
    QStringList folders;
    QString pageName;
};

// A real game in place of the demo one. With a page name set, a logged-in
// player's /play_gamecode/<server> shows that page; the files of the game
// folders are served under /game-files/ (the first folder that holds a path
// wins), and the frame reports that the pages send to /api/frames are
// answered, so the request log keeps them with their query.
class RealGameSite
{
public:
    RealGameSite(const SessionStore& sessions, QStringList folders, QString pageName);

    // Empty when the request is not one of this site's.
    std::optional<Reply> handle(const QHttpServerRequest& request) const;

    // The folder's file at relativePath; empty for a path that would leave
    // the folder or names no regular file.
    static QString fileIn(const QString& folder, const QString& relativePath);
    static QByteArray contentTypeOf(const QString& fileName);

private:
    std::optional<Reply> file(const QString& relativePath) const;

    const SessionStore& m_sessions;
    QStringList m_folders;
    QString m_pageName;
};

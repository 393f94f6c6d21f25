#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class QHttpServerRequest;

// Logged-in players: random tokens kept in memory, handed out as cookies.
// A session cookie ends with the browser; "remember me" adds a persistent
// one. Either is a valid login.
class SessionStore
{
public:
    static bool isDemoAccount(const QString& user, const QString& password);

    // Starts a login for user; the answer's Set-Cookie header values.
    QList<QByteArray> logIn(const QString& user, bool remember);
    // Forgets the request's tokens; Set-Cookie values that drop the cookies.
    QList<QByteArray> logOut(const QHttpServerRequest& request);
    // The logged-in user of the request, or an empty text.
    QString userOf(const QHttpServerRequest& request) const;

private:
    static QByteArray newToken();

    QHash<QByteArray, QString> m_sessionTokens;
    QHash<QByteArray, QString> m_rememberTokens;
};

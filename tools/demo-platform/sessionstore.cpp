#include "sessionstore.h"

#include "cookieheader.h"

#include <QRandomGenerator>

#include <array>

namespace {

const QByteArray kSessionCookie = QByteArrayLiteral("qnbx_session");
const QByteArray kRememberCookie = QByteArrayLiteral("qnbx_remember");
const QByteArray kAttributes = QByteArrayLiteral("; Path=/; HttpOnly; SameSite=Lax");
constexpr int kRememberSeconds = 30 * 24 * 60 * 60;

QByteArray cookie(const QByteArray& name, const QByteArray& token)
{
    return name + '=' + token + kAttributes;
}

QString userOfAny(const QHash<QByteArray, QString>& tokens, const QList<QByteArray>& offered)
{
    for (const QByteArray& token : offered) {
        const auto found = tokens.constFind(token);
        if (found != tokens.cend())
            return found.value();
    }
    return {};
}

} // namespace

bool SessionStore::isDemoAccount(const QString& user, const QString& password)
{
    return (user == QLatin1String("player") && password == QLatin1String("quorvel")) ||
           (user == QLatin1String("tester") && password == QLatin1String("tesmora"));
}

QList<QByteArray> SessionStore::logIn(const QString& user, bool remember)
{
    const QByteArray session = newToken();
    m_sessionTokens.insert(session, user);
    QList<QByteArray> cookies{cookie(kSessionCookie, session)};
    if (remember) {
        const QByteArray persistent = newToken();
        m_rememberTokens.insert(persistent, user);
        cookies.append(cookie(kRememberCookie, persistent) +
                       "; Max-Age=" + QByteArray::number(kRememberSeconds));
    }
    return cookies;
}

QList<QByteArray> SessionStore::logOut(const QHttpServerRequest& request)
{
    const CookieHeader cookies(request);
    for (const QByteArray& token : cookies.values(kSessionCookie))
        m_sessionTokens.remove(token);
    for (const QByteArray& token : cookies.values(kRememberCookie))
        m_rememberTokens.remove(token);
    return {cookie(kSessionCookie, {}) + "; Max-Age=0",
            cookie(kRememberCookie, {}) + "; Max-Age=0"};
}

QString SessionStore::userOf(const QHttpServerRequest& request) const
{
    const CookieHeader cookies(request);
    const QString user = userOfAny(m_sessionTokens, cookies.values(kSessionCookie));
    return user.isEmpty() ? userOfAny(m_rememberTokens, cookies.values(kRememberCookie)) : user;
}

QByteArray SessionStore::newToken()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toHex();
}

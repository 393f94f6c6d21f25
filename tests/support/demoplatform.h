#pragma once

#include "support/httpexchange.h"

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace demoroutes {

// The demo platform's pages and test hooks that tests ask for by name. The
// login page is where this build's login address points.
inline const QString kLoginPage = QStringLiteral(DEMO_LOGIN_PATH);
inline const QString kServerList = QStringLiteral("/ostrels/qnbx/serverlist.php");
inline const QString kLogout = QStringLiteral("/ostrels/qnbx/logout.php");
inline const QString kPing = QStringLiteral("/api/ping");
inline const QString kDownload = QStringLiteral("/download/quorvel-launcher");
inline const QString kRequests = QStringLiteral("/control/requests");
inline const QString kReset = QStringLiteral("/control/reset");
inline const QString kReleaseVersionCheck = QStringLiteral("/control/release-version-check");
inline const QString kReleaseDownload = QStringLiteral("/control/release-download");
inline const QString kBeacons = QStringLiteral("/control/beacons");
inline const QString kSignIn = QStringLiteral("/control/sign-in");

// "/play_gamecode/<server>"
inline QString gamePage(int server)
{
    return QStringLiteral("/play_gamecode/%1").arg(server);
}

} // namespace demoroutes

// What the platform counted and logged since its start or the last reset.
struct RequestLog
{
    QMap<QString, int> counts; // per path, without query
    QStringList lines;         // "METHOD /path?query status", in arrival order
    QStringList cookies;       // each request's Cookie header, in the same order
    int count(const QString& path) const { return counts.value(path); }
    // The Cookie headers of the GET requests for pathAndQuery, in order.
    QStringList cookiesOf(const QString& pathAndQuery) const;
};

// A running demo-platform on loopback, ended on destruction.
class DemoPlatform
{
public:
    // Any free port, or the port this build's launcher expects its platform on.
    enum class Port { Any, Build };

    // Starts it with arguments and waits for its listening line.
    explicit DemoPlatform(const QStringList& arguments = {}, Port port = Port::Any);
    ~DemoPlatform();
    DemoPlatform(const DemoPlatform&) = delete;
    DemoPlatform& operator=(const DemoPlatform&) = delete;

    static QString executable();
    static QString buildPort();
    // "http://127.0.0.1:<build port>", known before the platform runs.
    static QString buildBaseUrl();

    bool isListening() const { return !m_baseUrl.isEmpty(); }
    QString baseUrl() const { return m_baseUrl; }
    QString url(const QString& pathAndQuery) const { return m_baseUrl + pathAndQuery; }
    HttpAnswer get(const QString& pathAndQuery, const QByteArray& cookieHeader = {}) const;
    HttpAnswer post(const QString& pathAndQuery, const QByteArray& form,
                    const QByteArray& cookieHeader = {}) const;

    // Posts the login form the way the page does.
    HttpAnswer postLogin(const QByteArray& form) const;
    // The Cookie header of the demo player who has just logged in.
    QByteArray loggedInCookie() const;

    RequestLog requestLog() const;
    int requestCount(const QString& path) const { return requestLog().count(path); }

    // Sends SIGTERM and waits; the exit code, -1 when it crashed or hung.
    int terminate();
    QString standardError();
    // Why a platform on the build's port is not listening, for a failed
    // assertion: the port and what the platform wrote to stderr.
    QString whyNotListeningOnBuildPort();

private:
    QProcess m_process;
    QString m_baseUrl;
    QString m_output;
};

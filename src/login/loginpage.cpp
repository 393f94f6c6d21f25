/*
 * Filters the login page's navigations: each address is first recorded as the latest, then the
 * game-address rule lets it pass, refuses and logs it, or takes it as the player's game choice. A
 * game choice is cancelled here and only reported through gameAddressSeen.
 */
#include "login/loginpage.h"

#include "base/loggedtext.h"
#include "browser/spaceguard.h"
#include "login/loginlogging.h"

#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace launcher {

LoginPage::LoginPage(QWebEngineProfile* profile, QObject* parent)
    : WebPage(profile, parent), m_gameAddressRule(PlatformHosts::fromProductStrings())
{
    settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    scripts().insert(spaceGuardScript());
}

bool LoginPage::allowNavigation(const QUrl& url, NavigationType, bool isMainFrame)
{
    const QString address = url.toString();
    m_latestAddress = address;
    switch (m_gameAddressRule.verdictFor(url)) {
    case GameAddressRule::Verdict::NotGameAddress:
        return true;
    case GameAddressRule::Verdict::Refused:
        qCWarning(lcLogin).noquote()
            << "refused a game address from outside the platform:" << loggedUrl(url)
            << (isMainFrame ? "| asked by the page" : "| asked by a frame");
        return false;
    case GameAddressRule::Verdict::GameAddress:
        break;
    }
    qCInfo(lcLogin).noquote() << "game address seen:" << loggedUrl(url);
    emit gameAddressSeen(address);
    // The page never goes to the game address itself; the signal carries it onward.
    return false;
}

} // namespace launcher

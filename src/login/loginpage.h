#pragma once

#include "browser/gameaddressrule.h"
#include "browser/webpage.h"

namespace launcher {

// The platform's login page. A navigation to an address on the platform
// that holds "play_gamecode" (case-sensitive, anywhere) is the player's
// choice of game: it is cancelled here and reported. The marker in an
// address off the platform is cancelled and logged, and chooses nothing.
// The page itself stays on the platform: another web address goes to the
// player's browser. Frames go where they like. Each address is remembered
// as the latest.
class LoginPage : public WebPage
{
    Q_OBJECT
public:
    explicit LoginPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    QString latestAddress() const { return m_latestAddress; }

signals:
    void gameAddressSeen(const QString& address);

protected:
    bool allowNavigation(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    GameAddressRule m_gameAddressRule;
    QString m_latestAddress;
};

} // namespace launcher

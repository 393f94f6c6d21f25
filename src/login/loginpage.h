#pragma once

#include "browser/webpage.h"

namespace launcher {

// The platform's login page. A navigation whose address holds
// "play_gamecode" (case-sensitive, anywhere) is the player's choice of game:
// it is cancelled here and reported; every other navigation goes on and is
// remembered as the latest.
class LoginPage : public WebPage
{
    Q_OBJECT
public:
    explicit LoginPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    static bool carriesGameMarker(const QString& address);
    QString latestAddress() const { return m_latestAddress; }

signals:
    void gameAddressSeen(const QString& address);

protected:
    bool allowNavigation(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    QString m_latestAddress;
};

} // namespace launcher

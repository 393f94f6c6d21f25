#include "login/loginpage.h"

#include "base/loggedtext.h"
#include "browser/spaceguard.h"
#include "login/loginlogging.h"

#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace launcher {

LoginPage::LoginPage(QWebEngineProfile* profile, QObject* parent) : WebPage(profile, parent)
{
    settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    scripts().insert(spaceGuardScript());
}

bool LoginPage::carriesGameMarker(const QString& address)
{
    return address.contains(QStringLiteral("play_gamecode"), Qt::CaseSensitive);
}

bool LoginPage::allowNavigation(const QUrl& url, NavigationType, bool)
{
    const QString address = url.toString();
    m_latestAddress = address;
    if (!carriesGameMarker(address))
        return true;
    qCInfo(lcLogin).noquote() << "game address seen:" << loggedUrl(url);
    emit gameAddressSeen(address);
    return false;
}

} // namespace launcher

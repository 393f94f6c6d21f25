#pragma once

#include "browser/platformhosts.h"

#include <QUrl>

namespace launcher {

// Which navigations choose the game: an address that holds "play_gamecode"
// (case-sensitive, anywhere) and lies on the platform, whatever frame asks
// for it. The marker in any other address (another host, data:, blob:, a
// scheme other than http and https, one with user information) chooses
// nothing: the launcher would otherwise show a page of anyone's choosing in
// its trusted game window.
class GameAddressRule
{
public:
    enum class Verdict {
        NotGameAddress, // no marker: an ordinary navigation
        GameAddress,    // the player's choice of game
        Refused,        // the marker off the platform
    };

    explicit GameAddressRule(PlatformHosts hosts) : m_hosts(std::move(hosts)) {}

    static bool carriesMarker(const QString& address);
    Verdict verdictFor(const QUrl& url) const;

private:
    PlatformHosts m_hosts;
};

} // namespace launcher

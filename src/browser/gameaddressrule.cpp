#include "browser/gameaddressrule.h"

namespace launcher {

bool GameAddressRule::carriesMarker(const QString& address)
{
    return address.contains(QStringLiteral("play_gamecode"), Qt::CaseSensitive);
}

GameAddressRule::Verdict GameAddressRule::verdictFor(const QUrl& url) const
{
    if (!carriesMarker(url.toString()))
        return Verdict::NotGameAddress;
    // User information in a game address is a disguise at best, and parsers
    // disagree on where its host begins ("https://a.example\@b.example/").
    if (!url.userInfo().isEmpty())
        return Verdict::Refused;
    return m_hosts.contains(url) ? Verdict::GameAddress : Verdict::Refused;
}

} // namespace launcher

// Which addresses with the game marker choose the game: only those on the
// platform, whatever tricks an address plays with hosts and schemes.
#include "browser/gameaddressrule.h"

#include "support/casename.h"

#include <gtest/gtest.h>

using namespace launcher;

namespace {

using Verdict = GameAddressRule::Verdict;

struct MarkerCase
{
    const char* name;
    const char* url;
    Verdict verdict;
};

void PrintTo(const MarkerCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.url;
}

const MarkerCase kCases[] = {
    {"platform_path", "https://play.example.com/play_gamecode/1", Verdict::GameAddress},
    {"platform_query", "http://play.example.com/game?mode=play_gamecode&s=6", Verdict::GameAddress},
    {"platform_fragment", "https://play.example.com/game/s7#play_gamecode", Verdict::GameAddress},
    {"platform_other_port", "http://play.example.com:81/play_gamecode/2", Verdict::GameAddress},
    {"platform_host_in_capitals", "HTTPS://PLAY.EXAMPLE.COM/play_gamecode", Verdict::GameAddress},
    {"listed_host", "https://pay.example.net/play_gamecode/3", Verdict::GameAddress},
    {"no_marker_on_platform", "https://play.example.com/news", Verdict::NotGameAddress},
    {"no_marker_elsewhere", "https://ads.example.org/frame", Verdict::NotGameAddress},
    {"marker_in_capitals", "https://ads.example.org/PLAY_GAMECODE", Verdict::NotGameAddress},
    {"other_host_fragment", "https://ads.example.org/#play_gamecode=1", Verdict::Refused},
    {"other_host_path", "http://ads.example.org/play_gamecode/1", Verdict::Refused},
    {"subdomain_of_platform", "https://evil.play.example.com/play_gamecode", Verdict::Refused},
    {"parent_of_platform", "https://example.com/play_gamecode", Verdict::Refused},
    {"look_alike_suffix", "https://play.example.com.evil.net/play_gamecode", Verdict::Refused},
    {"platform_as_user_info", "https://play.example.com@evil.net/play_gamecode", Verdict::Refused},
    {"platform_as_user_and_port", "https://play.example.com:443@evil.net/play_gamecode",
     Verdict::Refused},
    {"platform_in_query_of_other", "https://evil.net/?to=https://play.example.com/play_gamecode",
     Verdict::Refused},
    {"user_info_on_the_platform", "https://player@play.example.com/play_gamecode",
     Verdict::Refused},
    {"trailing_dot_host", "https://play.example.com./play_gamecode", Verdict::Refused},
    {"backslash_before_at", "https://evil.net\\@play.example.com/play_gamecode", Verdict::Refused},
    {"data", "data:text/html,<a>play_gamecode</a>", Verdict::Refused},
    {"blob_of_the_platform", "blob:https://play.example.com/play_gamecode", Verdict::Refused},
    {"javascript", "javascript:location='https://play.example.com/play_gamecode'",
     Verdict::Refused},
    {"file", "file:///tmp/play_gamecode", Verdict::Refused},
    {"ftp_on_platform", "ftp://play.example.com/play_gamecode", Verdict::Refused},
    {"about", "about:blank#play_gamecode", Verdict::Refused},
};

class GameAddressVerdict : public ::testing::TestWithParam<MarkerCase>
{
};

} // namespace

TEST_P(GameAddressVerdict, OnlyThePlatformChoosesTheGame)
{
    const GameAddressRule rule(
        PlatformHosts(QUrl(QStringLiteral("https://play.example.com/ostrels/qnbx/loginexe.php")),
                      QStringLiteral("pay.example.net")));
    EXPECT_EQ(rule.verdictFor(QUrl(QString::fromUtf8(GetParam().url))), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(Addresses, GameAddressVerdict, ::testing::ValuesIn(kCases),
                         testsupport::CaseName());

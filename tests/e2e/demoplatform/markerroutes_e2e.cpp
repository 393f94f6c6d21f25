// Every server-list entry, followed the way a browser would, hop by hop:
// the game entries end at an address holding "play_gamecode" that serves
// the game, the ordinary links end at pages without it.
#include "support/casename.h"
#include "support/demoplatform.h"

#include <gtest/gtest.h>

namespace {

const QString kMarker = QStringLiteral("play_gamecode");

enum class Reach {
    Redirects, // follow the answers' Location headers
    PageText,  // a script or a frame link: the page holds the address
};

struct MarkerRoute
{
    const char* name;
    const char* listedAs; // how the server list shows the entry ({BASE}: the platform)
    const char* start;    // first request ({BASE} likewise); POST when form is set
    const char* form;
    Reach reach;
    int hops;         // redirects before the end address
    const char* ends; // the end address ({BASE} likewise)
    bool isGame;      // the end address holds the marker and serves the game
};

void PrintTo(const MarkerRoute& route, std::ostream* os)
{
    *os << route.name << " (" << route.start << " -> " << route.ends << ")";
}

const MarkerRoute kRoutes[] = {
    {"plain_link", "href=\"{BASE}/play_gamecode/1\"", "{BASE}/play_gamecode/1", nullptr,
     Reach::Redirects, 0, "{BASE}/play_gamecode/1", true},
    {"three_redirects", "href=\"/go/hop/3/2\"", "{BASE}/go/hop/3/2", nullptr, Reach::Redirects, 3,
     "{BASE}/play_gamecode/2", true},
    {"script_sets_location", "href=\"/go/script/3\"", "{BASE}/go/script/3", nullptr,
     Reach::PageText, 0, "{BASE}/play_gamecode/3", true},
    {"form_post", "action=\"/go/form\"", "{BASE}/go/form", "server=4", Reach::Redirects, 1,
     "{BASE}/play_gamecode/4", true},
    {"link_in_iframe", "src=\"/frames/server/5\"", "{BASE}/frames/server/5", nullptr,
     Reach::PageText, 0, "{BASE}/play_gamecode/5", true},
    {"marker_in_query", "href=\"{BASE}/game/play?mode=play_gamecode&amp;server=6\"",
     "{BASE}/game/play?mode=play_gamecode&server=6", nullptr, Reach::Redirects, 0,
     "{BASE}/game/play?mode=play_gamecode&server=6", true},
    {"marker_in_fragment", "href=\"{BASE}/game/s7#play_gamecode\"", "{BASE}/game/s7#play_gamecode",
     nullptr, Reach::Redirects, 0, "{BASE}/game/s7#play_gamecode", true},
    {"news_link", "href=\"/news\"", "{BASE}/news", nullptr, Reach::Redirects, 0, "{BASE}/news",
     false},
    {"help_link", "href=\"/help\"", "{BASE}/help", nullptr, Reach::Redirects, 0, "{BASE}/help",
     false},
};

class DemoPlatformMarkerRoute : public ::testing::TestWithParam<MarkerRoute>
{
protected:
    static void SetUpTestSuite()
    {
        s_platform = new DemoPlatform;
        s_cookie = s_platform->loggedInCookie();
    }
    static void TearDownTestSuite()
    {
        delete s_platform;
        s_platform = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_platform->isListening());
        ASSERT_FALSE(s_cookie.isEmpty());
    }

    static QString withBase(const char* text)
    {
        return QString::fromUtf8(text).replace(QStringLiteral("{BASE}"), s_platform->baseUrl());
    }

    static HttpAnswer first(const MarkerRoute& route)
    {
        const QUrl start(withBase(route.start));
        return route.form ? HttpExchange::post(start, route.form, s_cookie)
                          : HttpExchange::get(start, s_cookie);
    }

    // Follows redirects as a browser does (GET after 302/303); the end address.
    static QUrl follow(QUrl address, HttpAnswer answer, int& hops)
    {
        for (hops = 0; answer.status >= 300 && answer.status < 400 && hops < 10; ++hops) {
            address = address.resolved(QUrl(QString::fromUtf8(answer.location)));
            answer = HttpExchange::get(address, s_cookie);
        }
        return address;
    }

    static DemoPlatform* s_platform;
    static QByteArray s_cookie;
};

DemoPlatform* DemoPlatformMarkerRoute::s_platform = nullptr;
QByteArray DemoPlatformMarkerRoute::s_cookie;

TEST_P(DemoPlatformMarkerRoute, IsListedAndEndsWhereExpected)
{
    const MarkerRoute& route = GetParam();
    const HttpAnswer list = s_platform->get(demoroutes::kServerList, s_cookie);
    ASSERT_EQ(list.status, 200);
    EXPECT_TRUE(list.text().contains(withBase(route.listedAs))) << route.listedAs;

    const HttpAnswer answer = first(route);
    int hops = 0;
    QUrl end = follow(QUrl(withBase(route.start)), answer, hops);
    EXPECT_EQ(hops, route.hops);
    if (route.reach == Reach::PageText) {
        ASSERT_EQ(answer.status, 200);
        EXPECT_TRUE(answer.text().contains(withBase(route.ends))) << answer.text().toStdString();
        end = QUrl(withBase(route.ends));
    }
    EXPECT_EQ(end.toString(), withBase(route.ends));
    EXPECT_EQ(end.toString().contains(kMarker), route.isGame);
}

TEST_P(DemoPlatformMarkerRoute, EndAddressServesTheGameOnlyForGameEntries)
{
    const MarkerRoute& route = GetParam();
    const HttpAnswer page =
        HttpExchange::get(QUrl(withBase(route.ends)).adjusted(QUrl::RemoveFragment), s_cookie);
    ASSERT_EQ(page.status, 200) << ::testing::PrintToString(page);
    EXPECT_EQ(page.body.contains("<canvas id=\"game\""), route.isGame);
}

INSTANTIATE_TEST_SUITE_P(ServerList, DemoPlatformMarkerRoute, ::testing::ValuesIn(kRoutes),
                         testsupport::CaseName());

TEST(DemoPlatformMarkerCase, UpperCaseMarkerIsNoGameAddress)
{
    DemoPlatform platform;
    ASSERT_TRUE(platform.isListening());
    const HttpAnswer page =
        platform.get(QStringLiteral("/PLAY_GAMECODE/1"), platform.loggedInCookie());
    EXPECT_EQ(page.status, 404);
}

} // namespace

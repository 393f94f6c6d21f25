// The page's reports on the real demo platform: every navigation before it
// happens (redirects, scripts, forms, frames) with a cancel answer that
// holds, completed and failed loads, and the renderer that dies.
#include "browser/webpage.h"
#include "browser/webprofile.h"

#include "support/casename.h"
#include "support/demoplatform.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include "support/desktop/pagescript.h"

#include <QWebEngineHttpRequest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace launcher;
using testsupport::waitFor;

namespace {

const QString kMarker = QStringLiteral("play_gamecode");

struct Navigation
{
    QString url;
    bool mainFrame = true;
    bool allowed = true;
};

// Cancels every navigation whose address holds the marker.
class MarkerCancellingPage : public WebPage
{
public:
    using WebPage::WebPage;

protected:
    // Decides by the address alone and ignores the navigation type and the third flag, so a
    // redirect, a script, a form post and a frame's link are all refused the same way once the
    // string form of the URL holds kMarker.
    bool allowNavigation(const QUrl& url, NavigationType, bool) override
    {
        return !url.toString().contains(kMarker);
    }
};

// One DemoPlatform and one WebProfile serve the whole suite, while gtest builds a new fixture for
// each test, so every test gets a fresh page and empty report lists.
class WebPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_platform = new DemoPlatform();
        s_profile = new WebProfile(testsupport::makeTemporaryFolder(QStringLiteral("web")));
    }
    // Deletes the profile before the platform, the reverse of the order in which SetUpTestSuite
    // made them.
    static void TearDownTestSuite()
    {
        delete s_profile;
        delete s_platform;
    }

    // The page's signals are connected before any load, so every report from the first navigation
    // on lands in the lists.
    void SetUp() override
    {
        ASSERT_TRUE(s_platform->isListening());
        m_page = std::make_unique<MarkerCancellingPage>(s_profile);
        QObject::connect(m_page.get(), &WebPage::navigationRequested,
                         [this](const QUrl& url, bool mainFrame, bool allowed) {
                             m_navigations.push_back({url.toString(), mainFrame, allowed});
                         });
        QObject::connect(m_page.get(), &WebPage::loadCompleted,
                         [this](const QUrl& url) { m_completed.push_back(url.toString()); });
        QObject::connect(m_page.get(), &WebPage::loadFailed,
                         [this](const QUrl& url, int code, const QString&) {
                             m_failed.push_back(url.toString());
                             m_lastErrorCode = code;
                         });
    }

    QString url(const QString& path) const { return s_platform->url(path); }

    // Waits for a new completion or any failure, and is true only when no failure is recorded;
    // m_failed is never cleared, so a failure from earlier in the same test also makes it false.
    bool loadAndWait(const QString& address)
    {
        const qsizetype before = m_completed.size();
        m_page->load(QUrl(address));
        return waitFor([&] { return m_completed.size() > before || !m_failed.isEmpty(); }) &&
               m_failed.isEmpty();
    }

    // Posts the login fields straight to the login page and counts as logged in only when the
    // newest completed load ends with "/serverlist.php".
    bool logIn()
    {
        const qsizetype before = m_completed.size();
        m_page->load(QWebEngineHttpRequest::postRequest(
            QUrl(url(demoroutes::kLoginPage)),
            {{QStringLiteral("user"), QStringLiteral("player")},
             {QStringLiteral("password"), QStringLiteral("quorvel")}}));
        return waitFor([&] { return m_completed.size() > before; }) &&
               m_completed.last().endsWith(QStringLiteral("/serverlist.php"));
    }

    // Gives the first navigation the page refused, in report order. The pointer points into
    // m_navigations and is only good until that list changes.
    const Navigation* cancelled() const
    {
        for (const Navigation& navigation : m_navigations) {
            if (!navigation.allowed)
                return &navigation;
        }
        return nullptr;
    }

    static DemoPlatform* s_platform;
    static WebProfile* s_profile;
    std::unique_ptr<MarkerCancellingPage> m_page;
    QList<Navigation> m_navigations;
    QStringList m_completed;
    QStringList m_failed;
    int m_lastErrorCode = 0;
};

DemoPlatform* WebPageTest::s_platform = nullptr;
WebProfile* WebPageTest::s_profile = nullptr;

struct MarkerRoute
{
    const char* name;
    const char* script; // run in the logged-in server list
    const char* target; // the cancelled address, after the platform's base
    bool mainFrame;
    int minimumReports;  // navigations reported up to and with the target
    const char* staysOn; // where the main frame stays; empty: the server list
};

// Lets gtest print a parameter as its name and target in failure messages.
void PrintTo(const MarkerRoute& route, std::ostream* os)
{
    *os << route.name << " -> " << route.target;
}

// Each entry reaches a marked address by a different kind of navigation. For example,
// redirect_chain must report at least four navigations up to and including "/play_gamecode/2",
// while script_sets_location expects the main frame to stay on "/go/script/3".
const MarkerRoute kRoutes[] = {
    {"redirect_chain", "location.href = '/go/hop/3/2'", "/play_gamecode/2", true, 4, ""},
    {"script_sets_location", "location.href = '/go/script/3'", "/play_gamecode/3", true, 2,
     "/go/script/3"},
    {"form_post", "document.querySelector('form[action=\"/go/form\"]').submit()",
     "/play_gamecode/4", true, 2, ""},
    {"link_in_iframe",
     "document.querySelector('iframe[src=\"/frames/server/5\"]').contentDocument"
     ".querySelector('a').click()",
     "/play_gamecode/5", false, 1, ""},
    {"marker_in_fragment", "document.querySelector('a[href$=\"#play_gamecode\"]').click()",
     "/game/s7#play_gamecode", true, 1, ""},
};

class WebPageMarkerRoute : public WebPageTest, public ::testing::WithParamInterface<MarkerRoute>
{
};

} // namespace

TEST_P(WebPageMarkerRoute, NavigationIsReportedBeforeItHappensAndCancelled)
{
    const MarkerRoute& route = GetParam();
    ASSERT_TRUE(logIn());
    // Read after logIn, so a route with an empty staysOn is checked against the server list
    // address.
    const QString listUrl = m_page->url().toString();
    // Clearing it drops the login's own reports, so minimumReports and cancelled() count only the
    // route's navigations.
    m_navigations.clear();
    const qsizetype completedBefore = m_completed.size();

    runScript(*m_page, QString::fromUtf8(route.script));
    ASSERT_TRUE(waitFor([&] { return cancelled() != nullptr; }));

    const Navigation* target = cancelled();
    EXPECT_EQ(target->url, url(QString::fromUtf8(route.target)));
    EXPECT_EQ(target->mainFrame, route.mainFrame);
    // The pointer difference is the target's index in the list, and adding 1 gives the number of
    // reports up to and including it. Index 3 gives 4, which meets redirect_chain's minimum.
    EXPECT_GE(target - m_navigations.data() + 1, route.minimumReports);
    // The cancelled load is neither a completed nor a failed load, and the
    // main frame stays where it was asked from.
    const QString stays = QString::fromUtf8(route.staysOn);
    EXPECT_EQ(runScript(*m_page, QStringLiteral("location.href")).toString(),
              stays.isEmpty() ? listUrl : url(stays));
    EXPECT_TRUE(m_failed.isEmpty()) << m_failed.join(u' ').toStdString();
    // Only completions after completedBefore are checked, so the login's loads are not counted.
    for (qsizetype i = completedBefore; i < m_completed.size(); ++i)
        EXPECT_FALSE(m_completed.at(i).contains(kMarker));
}

INSTANTIATE_TEST_SUITE_P(Routes, WebPageMarkerRoute, ::testing::ValuesIn(kRoutes),
                         testsupport::CaseName());

TEST_F(WebPageTest, OrdinaryLinkIsAllowedAndItsLoadCompleted)
{
    ASSERT_TRUE(logIn());
    const qsizetype before = m_completed.size();
    runScript(*m_page, QStringLiteral("document.querySelector('a[href=\"/news\"]').click()"));
    ASSERT_TRUE(waitFor([&] { return m_completed.size() > before; }));
    EXPECT_EQ(m_completed.last(), url(QStringLiteral("/news")));
    // A refusal anywhere during the login or the click would make this fail.
    EXPECT_EQ(cancelled(), nullptr);
    ASSERT_FALSE(m_navigations.isEmpty());
    EXPECT_EQ(m_navigations.last().url, url(QStringLiteral("/news")));
}

TEST_F(WebPageTest, UnreachableAddressIsReportedAsFailedLoad)
{
    // Port 1 on loopback: nobody listens there.
    m_page->load(QUrl(QStringLiteral("http://127.0.0.1:1/ostrels/qnbx/loginexe.php")));
    ASSERT_TRUE(waitFor([&] { return !m_failed.isEmpty(); }));
    EXPECT_EQ(m_failed.first(), QStringLiteral("http://127.0.0.1:1/ostrels/qnbx/loginexe.php"));
    EXPECT_NE(m_lastErrorCode, 0);
    // The lists are fresh for this test, so any completion here would come from this one load.
    EXPECT_TRUE(m_completed.isEmpty());
}

TEST_F(WebPageTest, PageWhoseRendererDiesIsLoadedAgain)
{
    ASSERT_TRUE(loadAndWait(url(QStringLiteral("/news"))));
    const qint64 pid = m_page->renderProcessPid();
    ASSERT_GT(pid, 0);
    const qsizetype before = m_completed.size();
    // SIGKILL cannot be caught, so the renderer dies at once. The page is then expected to load
    // "/news" again by itself, in a new render process.
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return m_completed.size() > before; }));
    EXPECT_EQ(m_completed.last(), url(QStringLiteral("/news")));
    EXPECT_NE(m_page->renderProcessPid(), pid);
}

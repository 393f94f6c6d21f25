// New windows a page asks for, with real pages over loopback HTTP: platform
// addresses open in a launcher pop-up on the opener's profile with a working
// window.opener; other web addresses go to the default browser (a recording
// xdg-open first on PATH); unknown schemes open nothing anywhere. The game
// page and pop-ups keep their top level on the platform the same way.
#include "browser/gamepage.h"
#include "browser/gameview.h"
#include "browser/popupwindow.h"
#include "browser/webpage.h"
#include "browser/webprofile.h"
#include "login/loginpage.h"

#include "support/casename.h"
#include "support/logcapture.h"
#include "support/loopbackhttpserver.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include "support/desktop/pagescript.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace launcher;
using testsupport::waitFor;

namespace {

// Set by the /opener reply. Finding it in a pop-up's document.cookie shows that the pop-up shares
// the opener's profile and login.
const QByteArray kCookie = "session=s3cret";

// Collects visible top-level PopupWindows only, so a pop-up that is closed but not yet deleted no
// longer counts as open.
QList<QPointer<PopupWindow>> openPopups()
{
    QList<QPointer<PopupWindow>> popups;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* popup = qobject_cast<PopupWindow*>(widget);
        if (popup && popup->isVisible())
            popups.append(popup);
    }
    return popups;
}

// Closed windows are deleted later; the tests have no running event loop.
bool isDeleted(const QPointer<PopupWindow>& popup)
{
    // Flushing deferred deletes for all objects turns a window that has already closed into a null
    // pointer at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return popup.isNull();
}

// The recording stand-in for the desktop's opener, first on PATH; once per
// process, since Qt looks the opener up once. Gives the file it writes to.
QString recordingOpener()
{
    // The lambda runs once per process. A failed script write returns an empty path, which the
    // suite setup refuses.
    static const QString file = [] {
        const QString bin = testsupport::makeTemporaryFolder(QStringLiteral("fake-bin"));
        QString opened = bin + QStringLiteral("/opened.txt");
        QFile script(bin + QStringLiteral("/xdg-open"));
        if (!script.open(QIODevice::WriteOnly))
            return QString();
        // The script appends all its arguments as one line to opened.txt, so each open adds
        // exactly one line.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + QFile::encodeName(opened) + "'\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        // The fake bin folder goes ahead of the existing PATH, so this xdg-open is the one found.
        qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
        return opened;
    }();
    return file;
}

class PopupTest : public ::testing::Test
{
protected:
    // One server serves every test. /opener sets the session cookie and has three links: the
    // platform pop-up, the outside address, and a steam link fixed over the top-left 200x100, so a
    // click at (100, 50) lands on it. /popup writes its cookies into its opener, and /redirect-out
    // answers with a 302 to the outside address.
    static void SetUpTestSuite()
    {
        s_openedFile = recordingOpener();
        ASSERT_FALSE(s_openedFile.isEmpty());
        s_server = new testsupport::LoopbackHttpServer();
        const QList<QPair<QByteArray, QByteArray>> html = {
            {"Content-Type", "text/html; charset=utf-8"}};
        const QByteArray outside = outsideUrl().toUtf8();
        s_server->serve(
            "/opener",
            testsupport::httpReply(
                200,
                "<!doctype html><title>opener</title>"
                "<a id=platform href='/popup' target=_blank>recharge</a>"
                "<a id=outside href='" +
                    outside +
                    "' target=_blank>forum</a>"
                    "<a id=steam href='steam://run/440' style='position:fixed;"
                    "left:0;top:0;width:200px;height:100px'>play</a>",
                std::nullopt,
                html + QList<QPair<QByteArray, QByteArray>>{{"Set-Cookie", kCookie + "; Path=/"}}));
        s_server->serve("/popup",
                        testsupport::httpReply(200,
                                               "<!doctype html><title>Recharge</title><script>"
                                               "window.opener.popupSaw = document.cookie;</script>",
                                               std::nullopt, html));
        s_server->serve("/outside", testsupport::httpReply(200, "outside", std::nullopt, html));
        s_server->serve("/redirect-out",
                        testsupport::httpReply(302, "", std::nullopt, {{"Location", outside}}));
        s_profile = new WebProfile(testsupport::makeTemporaryFolder(QStringLiteral("web")));
    }
    static void TearDownTestSuite()
    {
        delete s_profile;
        delete s_server;
    }

    // Each test starts with no recorded opens and with the opener page loaded in a shown view.
    // Load failures are collected so that tests can require none.
    void SetUp() override
    {
        QFile::remove(s_openedFile);
        m_view = std::make_unique<QWebEngineView>();
        m_page = new WebPage(s_profile, m_view.get());
        m_view->setPage(m_page);
        m_view->resize(800, 600);
        m_view->show();
        QObject::connect(
            m_page, &WebPage::loadFailed,
            [this](const QUrl& url, int, const QString&) { m_failed.append(url.toString()); });
        bool loaded = false;
        QObject::connect(m_page, &WebPage::loadCompleted, [&loaded] { loaded = true; });
        m_page->load(QUrl(s_server->baseUrl() + QStringLiteral("/opener")));
        ASSERT_TRUE(waitFor([&] { return loaded; }));
        // The completion connection is dropped because its lambda holds a reference to the local
        // loaded, which goes away when SetUp returns.
        QObject::disconnect(m_page, &WebPage::loadCompleted, nullptr, nullptr);
    }

    // Deleting the view deletes the page, and its pop-ups must go with it. A pop-up still there
    // after deferred deletes are flushed fails the test.
    void TearDown() override
    {
        m_view.reset();
        for (const QPointer<PopupWindow>& popup : openPopups())
            EXPECT_TRUE(isDeleted(popup)) << "a pop-up outlived its opener";
    }

    static QString outsideUrl()
    {
        // Another host name for the same loopback server: not the platform's.
        QString url = s_server->baseUrl() + QStringLiteral("/outside");
        return url.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    }

    // A missing file means nothing has been opened, since SetUp removes it before each test.
    static QStringList opened()
    {
        QFile file(s_openedFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Sends a press and a release straight to the view's focus proxy, the widget that takes input
    // for the page. The engine then sees a real click rather than a scripted one.
    void clickInPage(QPoint at) const
    {
        QWidget* target = m_view->focusProxy();
        ASSERT_NE(target, nullptr);
        const QPointF global = target->mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }

    QString openerUrl() const
    {
        return runScript(*m_page, QStringLiteral("location.href")).toString();
    }

    static testsupport::LoopbackHttpServer* s_server;
    static WebProfile* s_profile;
    static QString s_openedFile;
    std::unique_ptr<QWebEngineView> m_view;
    WebPage* m_page = nullptr;
    QStringList m_failed;
};

testsupport::LoopbackHttpServer* PopupTest::s_server = nullptr;
WebProfile* PopupTest::s_profile = nullptr;
QString PopupTest::s_openedFile;

// One way a page asks for a new window. size is invalid when the page names none.
struct OpenCase
{
    const char* name;
    const char* script; // run in the opener
    QSize size;         // the pop-up's, when the page asks for one
    bool hasOpener;     // a target=_blank link implies rel=noopener
};

// Lets gtest print a case by its name in failure output.
void PrintTo(const OpenCase& c, std::ostream* os)
{
    *os << c.name;
}

// blank_then_location opens a window with no address and only then points it at /popup, so the
// pop-up exists before its platform page loads.
const OpenCase kPlatformCases[] = {
    {"link_with_target_blank", "document.getElementById('platform').click()", {}, false},
    {"window_open_with_size",
     "window.open('/popup', 'pay', 'width=500,height=400')",
     {500, 400},
     true},
    {"blank_then_location", "var w = window.open(''); w.location = '/popup'", {}, true},
};

// %1 is replaced by outsideUrl() when the case runs.
const OpenCase kOutsideCases[] = {
    {"link_with_target_blank", "document.getElementById('outside').click()", {}, false},
    {"window_open", "window.open('%1')", {}, true},
    {"blank_then_location", "var w = window.open(''); w.location = '%1'", {}, true},
};

class PlatformPopup : public PopupTest, public ::testing::WithParamInterface<OpenCase>
{
};

class OutsideAddress : public PopupTest, public ::testing::WithParamInterface<OpenCase>
{
};

} // namespace

// Waits for the title Recharge, not just any pop-up, because a blank pop-up exists before /popup
// has loaded.
TEST_P(PlatformPopup, SharesTheLoginReportsToItsOpenerAndClosesItself)
{
    testsupport::LogCapture log("launcher.browser");
    runScript(*m_page, QString::fromUtf8(GetParam().script));
    QPointer<PopupWindow> popup;
    ASSERT_TRUE(waitFor([&] {
        const auto popups = openPopups();
        popup = popups.isEmpty() ? nullptr : popups.first();
        return popup && popup->windowTitle() == QStringLiteral("Recharge");
    })) << log.all().toStdString();
    EXPECT_EQ(openPopups().size(), 1);

    // The pop-up has the opener's login, and its script can write into its opener.
    EXPECT_EQ(runScript(*popup->page(), QStringLiteral("document.cookie")).toString(),
              QString::fromLatin1(kCookie));
    // Only ways that keep window.opener let /popup's script write popupSaw; the target=_blank link
    // gets no opener.
    if (GetParam().hasOpener) {
        EXPECT_EQ(runScript(*m_page, QStringLiteral("window.popupSaw")).toString(),
                  QString::fromLatin1(kCookie));
    }
    EXPECT_TRUE(popup->isWindow());
    EXPECT_FALSE(popup->windowFlags().testFlag(Qt::FramelessWindowHint));
    if (GetParam().size.isValid()) {
        EXPECT_EQ(popup->size(), GetParam().size);
    }

    // Closing from the pop-up's own script must delete the window. Nothing goes to xdg-open, and
    // no load fails on the way.
    runScript(*popup->page(), QStringLiteral("window.close()"));
    EXPECT_TRUE(waitFor([&] { return isDeleted(popup); }));
    EXPECT_TRUE(opened().isEmpty()) << opened().join(u' ').toStdString();
    EXPECT_TRUE(m_failed.isEmpty()) << m_failed.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, PlatformPopup, ::testing::ValuesIn(kPlatformCases),
                         testsupport::CaseName());

TEST_P(OutsideAddress, GoesToTheDefaultBrowserAndNoWindowOfOursStays)
{
    testsupport::LogCapture log("launcher.browser");
    runScript(*m_page,
              QString::fromUtf8(GetParam().script).replace(QStringLiteral("%1"), outsideUrl()));
    // Waits on the recording file, because xdg-open runs as a separate process and writes to it
    // later.
    ASSERT_TRUE(waitFor([&] { return !opened().isEmpty(); })) << log.all().toStdString();
    EXPECT_EQ(opened(), QStringList{outsideUrl()});
    EXPECT_TRUE(
        log.lines().contains(QStringLiteral("opening in the default browser: ") + outsideUrl()))
        << log.all().toStdString();
    // A blank pop-up that was opened first closes once its address is known.
    EXPECT_TRUE(waitFor([&] { return openPopups().isEmpty(); }));
    // The outside page is never fetched from our server, and the opener is still on /opener.
    EXPECT_FALSE(s_server->requests().contains("/outside"));
    EXPECT_EQ(openerUrl(), s_server->baseUrl() + QStringLiteral("/opener"));
}

INSTANTIATE_TEST_SUITE_P(Ways, OutsideAddress, ::testing::ValuesIn(kOutsideCases),
                         testsupport::CaseName());

TEST_F(PopupTest, UnknownSchemeOpensNothingAndThePageStays)
{
    // Scripts, and a real click that counts as the player's own gesture.
    const char* const ways[] = {
        nullptr,
        "document.getElementById('steam').click()",
        "location.href = 'steam://run/440'",
        "window.open('steam://run/440')",
        "var w = window.open(''); w.location = 'steam://run/440'",
    };
    for (const char* way : ways) {
        SCOPED_TRACE(way ? way : "mouse click on the link");
        // Each pass removes the recording, so the outside open that follows should be its only
        // line. A steam address passed on to xdg-open would show up ahead of it.
        QFile::remove(s_openedFile);
        testsupport::LogCapture log("launcher.browser");
        if (way)
            runScript(*m_page, QString::fromUtf8(way));
        else
            clickInPage(QPoint(100, 50));
        // The log line shows that the steam scheme was seen and turned down, rather than the
        // attempt never happening.
        ASSERT_TRUE(waitFor([&] {
            return log.all().contains(
                QStringLiteral("steam://run/440 | scheme steam is not opened"));
        })) << log.all().toStdString();
        // An outside address opened afterwards is the first thing xdg-open sees.
        runScript(*m_page, QStringLiteral("window.open('%1')").arg(outsideUrl()));
        // A single line holding only the outside address shows that nothing was sent to xdg-open
        // for the steam attempt.
        ASSERT_TRUE(waitFor([&] { return !opened().isEmpty(); }));
        EXPECT_EQ(opened(), QStringList{outsideUrl()});
        EXPECT_TRUE(waitFor([&] { return openPopups().isEmpty(); }));
        EXPECT_EQ(openerUrl(), s_server->baseUrl() + QStringLiteral("/opener"));
        EXPECT_TRUE(m_failed.isEmpty()) << m_failed.join(u' ').toStdString();
    }
}

TEST_F(PopupTest, PopupOpensItsOwnPopupsAndGoesWithItsOpener)
{
    // A pop-up opening its own pop-up must get a second PopupWindow whose opener is the first
    // pop-up.
    runScript(*m_page, QStringLiteral("window.open('/popup')"));
    ASSERT_TRUE(waitFor([&] {
        return openPopups().size() == 1 &&
               openPopups().first()->windowTitle() == QStringLiteral("Recharge");
    }));
    const QPointer<PopupWindow> first = openPopups().first();
    runScript(*first->page(), QStringLiteral("window.open('/popup', 'second')"));
    ASSERT_TRUE(waitFor([&] { return openPopups().size() == 2; }));
    // openPopups() gives no order, so the second is whichever of the two is not first.
    QPointer<PopupWindow> second;
    for (const QPointer<PopupWindow>& popup : openPopups()) {
        if (popup != first)
            second = popup;
    }
    // The second pop-up's opener is the first one.
    ASSERT_TRUE(waitFor([&] {
        return runScript(*first->page(), QStringLiteral("window.popupSaw")).toString() ==
               QString::fromLatin1(kCookie);
    }));

    // The pages go before the profile they share: deleting the opener
    // deletes its pop-ups and theirs at once.
    m_view.reset();
    // Both pointers are null straight after the reset, with no flush of deferred deletes, so the
    // pop-ups are deleted together with the view.
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

// A GameView on a profile of its own must open its pop-up on that profile. The pop-up is found by
// comparing page profiles, not taken as the first one open.
TEST_F(PopupTest, GamePageOnAProfileOfItsOwnOpensPopupsOnThatProfile)
{
    // As the secondary window's process does: its own profile, the game view.
    WebProfile own(testsupport::makeTemporaryFolder(QStringLiteral("own-web")));
    auto view = std::make_unique<GameView>(&own);
    view->resize(800, 600);
    view->show();
    bool loaded = false;
    QObject::connect(view->gamePage(), &WebPage::loadCompleted, [&loaded] { loaded = true; });
    view->gamePage()->load(QUrl(s_server->baseUrl() + QStringLiteral("/opener")));
    ASSERT_TRUE(waitFor([&] { return loaded; }));

    runScript(*view->gamePage(), QStringLiteral("window.open('/popup', 'pay')"));
    QPointer<PopupWindow> popup;
    ASSERT_TRUE(waitFor([&] {
        for (const QPointer<PopupWindow>& candidate : openPopups()) {
            // Only a pop-up on the game view's own profile is taken; one on the suite profile
            // would not match.
            if (candidate->page()->profile() == &own)
                popup = candidate;
        }
        return popup && popup->windowTitle() == QStringLiteral("Recharge");
    }));
    EXPECT_EQ(runScript(*view->gamePage(), QStringLiteral("window.popupSaw")).toString(),
              QString::fromLatin1(kCookie));
    view.reset();
    EXPECT_TRUE(popup.isNull());
}

namespace {

struct TopLevelCase
{
    const char* name;
    const char* script; // run in the game page; %1: the outside address
};

void PrintTo(const TopLevelCase& c, std::ostream* os)
{
    *os << c.name;
}

// Four routes to the top level: a script, a link click, a frame setting top.location, and a
// platform address that redirects off the platform.
const TopLevelCase kTopLevelCases[] = {
    {"script_sets_location", "location.href = '%1'"},
    {"link_click", "const a = document.createElement('a'); a.href = '%1';"
                   "document.body.appendChild(a); a.click()"},
    {"frame_navigates_the_top", "const f = document.createElement('iframe');"
                                "document.body.appendChild(f);"
                                "f.contentWindow.eval(\"top.location = '%1'\")"},
    {"platform_redirects_off_it", "location.href = '/redirect-out'"},
};

// Runs the base SetUp first, so the opener view exists, then loads /opener in a GameView on the
// suite profile. TearDown deletes the game before the base class looks for leftover pop-ups.
class GamePageTopLevel : public PopupTest, public ::testing::WithParamInterface<TopLevelCase>
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        m_game = std::make_unique<GameView>(s_profile);
        m_game->resize(800, 600);
        m_game->show();
        bool loaded = false;
        QObject::connect(m_game->gamePage(), &WebPage::loadCompleted, [&loaded] { loaded = true; });
        m_game->gamePage()->load(QUrl(s_server->baseUrl() + QStringLiteral("/opener")));
        ASSERT_TRUE(waitFor([&] { return loaded; }));
        QObject::disconnect(m_game->gamePage(), &WebPage::loadCompleted, nullptr, nullptr);
    }
    void TearDown() override
    {
        m_game.reset();
        PopupTest::TearDown();
    }

    QString gameUrl() const
    {
        return runScript(*m_game->gamePage(), QStringLiteral("location.href")).toString();
    }

    std::unique_ptr<GameView> m_game;
};

} // namespace

// The page stays where it was; the outside address reaches the player's
// browser and nothing of ours.
void expectOutsideGoesToTheDefaultBrowser(WebPage& page, const QString& script,
                                          const QString& outside, const QString& pageUrl,
                                          const std::function<QStringList()>& opened,
                                          const testsupport::LoopbackHttpServer& server)
{
    // Shared by the game and login cases. The page's address is read only after the open is
    // recorded, so a navigation that happened alongside it would show.
    testsupport::LogCapture log("launcher.browser");
    runScript(page, QString(script).replace(QStringLiteral("%1"), outside));
    ASSERT_TRUE(waitFor([&] { return !opened().isEmpty(); })) << log.all().toStdString();
    EXPECT_EQ(opened(), QStringList{outside});
    EXPECT_TRUE(log.lines().contains(QStringLiteral("opening in the default browser: ") + outside))
        << log.all().toStdString();
    // The page must still be on the address it loaded, not the outside one.
    EXPECT_EQ(runScript(page, QStringLiteral("location.href")).toString(), pageUrl);
    EXPECT_FALSE(server.requests().contains("/outside"));
}

TEST_P(GamePageTopLevel, OutsideAddressGoesToTheDefaultBrowserAndTheGameStays)
{
    expectOutsideGoesToTheDefaultBrowser(
        *m_game->gamePage(), QString::fromUtf8(GetParam().script), outsideUrl(),
        s_server->baseUrl() + QStringLiteral("/opener"), [] { return opened(); }, *s_server);
    EXPECT_TRUE(openPopups().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, GamePageTopLevel, ::testing::ValuesIn(kTopLevelCases),
                         testsupport::CaseName());

namespace {

// An advertisement on the login page must not put its page into the login
// window either.
class LoginPageTopLevel : public PopupTest, public ::testing::WithParamInterface<TopLevelCase>
{
protected:
    // Builds the login view after the base SetUp and loads /opener in it. The completion
    // connection is dropped because its lambda refers to the local loaded.
    void SetUp() override
    {
        PopupTest::SetUp();
        m_loginView = std::make_unique<QWebEngineView>();
        m_login = new LoginPage(s_profile, m_loginView.get());
        m_loginView->setPage(m_login);
        m_loginView->resize(800, 600);
        m_loginView->show();
        bool loaded = false;
        QObject::connect(m_login, &WebPage::loadCompleted, [&loaded] { loaded = true; });
        m_login->load(QUrl(s_server->baseUrl() + QStringLiteral("/opener")));
        ASSERT_TRUE(waitFor([&] { return loaded; }));
        QObject::disconnect(m_login, &WebPage::loadCompleted, nullptr, nullptr);
    }
    void TearDown() override
    {
        m_loginView.reset();
        PopupTest::TearDown();
    }

    std::unique_ptr<QWebEngineView> m_loginView;
    LoginPage* m_login = nullptr;
};

} // namespace

TEST_P(LoginPageTopLevel, OutsideAddressGoesToTheDefaultBrowserAndTheLoginStays)
{
    expectOutsideGoesToTheDefaultBrowser(
        *m_login, QString::fromUtf8(GetParam().script), outsideUrl(),
        s_server->baseUrl() + QStringLiteral("/opener"), [] { return opened(); }, *s_server);
}

INSTANTIATE_TEST_SUITE_P(Ways, LoginPageTopLevel, ::testing::ValuesIn(kTopLevelCases),
                         testsupport::CaseName());

// Only the game page's top level is held to the platform. An outside frame loads, a platform
// address loads in place, and so does a blob the page made itself; loadCompleted paths count each
// top-level load.
TEST_F(PopupTest, GamePageFramesLoadAnythingAndItsTopLevelGoesOnOnThePlatform)
{
    GameView game(s_profile);
    game.resize(800, 600);
    game.show();
    QStringList loaded;
    QObject::connect(game.gamePage(), &WebPage::loadCompleted,
                     [&loaded](const QUrl& url) { loaded.append(url.path()); });
    game.gamePage()->load(QUrl(s_server->baseUrl() + QStringLiteral("/opener")));
    ASSERT_TRUE(waitFor([&] { return loaded.size() == 1; }));

    // An outside frame (an advertisement, a CDN) loads in place.
    const QString frame =
        QString(outsideUrl()).replace(QStringLiteral("/outside"), QStringLiteral("/ad-frame"));
    runScript(*game.gamePage(), QStringLiteral("const f = document.createElement('iframe');"
                                               "f.src = '%1'; document.body.appendChild(f)")
                                    .arg(frame));
    // An outside frame is shown to have loaded by its request reaching the server.
    EXPECT_TRUE(waitFor([&] { return s_server->requests().contains("/ad-frame"); }));
    // A platform address is followed, and so is content the platform made.
    runScript(*game.gamePage(), QStringLiteral("location.href = '/popup'"));
    ASSERT_TRUE(waitFor([&] { return loaded.size() == 2; }));
    EXPECT_EQ(loaded.last(), QStringLiteral("/popup"));
    // A blob address the page made must load in place, which the title "made" confirms.
    runScript(*game.gamePage(),
              QStringLiteral("location.href = URL.createObjectURL(new Blob(['<title>made</title>'],"
                             " {type: 'text/html'}))"));
    ASSERT_TRUE(waitFor([&] { return loaded.size() == 3; }));
    EXPECT_EQ(game.gamePage()->title(), QStringLiteral("made"));
    EXPECT_TRUE(opened().isEmpty()) << opened().join(u' ').toStdString();
}

// A pop-up that has loaded a platform page stays open when it later tries to go outside. isDeleted
// flushes deferred deletes, so a pending close would still be caught.
TEST_F(PopupTest, PopupSendsOutsideAddressesToTheDefaultBrowserAndStays)
{
    runScript(*m_page, QStringLiteral("window.open('/popup', 'pay')"));
    QPointer<PopupWindow> popup;
    ASSERT_TRUE(waitFor([&] {
        const auto popups = openPopups();
        popup = popups.isEmpty() ? nullptr : popups.first();
        return popup && popup->windowTitle() == QStringLiteral("Recharge");
    }));
    runScript(*popup->page(), QStringLiteral("location.href = '%1'").arg(outsideUrl()));
    ASSERT_TRUE(waitFor([&] { return !opened().isEmpty(); }));
    EXPECT_EQ(opened(), QStringList{outsideUrl()});
    EXPECT_FALSE(s_server->requests().contains("/outside"));
    // Going outside must not close the pop-up, and its address stays /popup.
    ASSERT_FALSE(isDeleted(popup));
    EXPECT_EQ(runScript(*popup->page(), QStringLiteral("location.href")).toString(),
              s_server->baseUrl() + QStringLiteral("/popup"));
}

// What a page in the game window may ask for: element full screen and
// pointer lock from a click, downloads into the player's download folder;
// and what it is refused, here and on any other page.
#include "gamewindowfixture.h"

#include "browser/downloadsaver.h"
#include "browser/pagepermissions.h"
#include "browser/webpage.h"
#include "platform/userfolders.h"

#include "support/filebytes.h"
#include "support/loopbackhttpserver.h"

#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEngineView>

using testsupport::CannedResponse;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

namespace {

// Buttons at fixed places of the page; what happened goes to window.seen.
const QByteArray kRequestsPage = R"(<!doctype html><html><head><style>
body { margin: 0; background: #234; height: 2000px }
button { position: absolute; left: 20px; width: 240px; height: 60px }
</style></head><body>
<button id="full" style="top: 20px">full screen</button>
<button id="lock" style="top: 100px">pointer lock</button>
<button id="sound" style="top: 180px">sound</button>
<a id="zip" href="/files/client.zip" download>client</a>
<a id="attachment" href="/attachment">patch</a>
<a id="parent" href="/parent">parent</a>
<a id="saved" href="data:application/octet-stream;base64,c2F2ZWQgZ2FtZQ==" download="save.dat">save</a>
<script>
window.seen = [];
const note = (what) => window.seen.push(what);
full.onclick = () => document.documentElement.requestFullscreen().then(
    () => note('full'), (e) => note('full refused: ' + e.name));
lock.onclick = () => document.body.requestPointerLock();
// A tone for a few seconds, as a game's sound starts on its first click.
sound.onclick = () => {
    window.audio = new AudioContext();
    const tone = audio.createOscillator();
    tone.connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 5);
    audio.onstatechange = () => note('audio ' + audio.state);
};
document.addEventListener('pointerlockchange',
    () => note(document.pointerLockElement ? 'locked' : 'unlocked'));
document.addEventListener('pointerlockerror', () => note('lock refused'));
window.state = () => JSON.stringify({
    full: !!document.fullscreenElement, lock: !!document.pointerLockElement, seen: window.seen });
</script></body></html>)";

// A point of a button of the page on the screen.
QPoint buttonPoint(const QWidget* view, int top)
{
    // Aims at the middle of a button in kRequestsPage: each is 240 wide from left 20, so x 140 is
    // its centre, and 60 high, so top + 30 is its middle row. For kLockButton (100) this is view
    // point (140, 130), mapped to the screen. It holds only while the page is unscrolled and
    // starts at the view's top-left.
    return view->mapToGlobal(QPoint(140, top + 30));
}

// These match the top values in kRequestsPage's button styles; a change to one needs the same
// change in the other.
constexpr int kFullButton = 20;
constexpr int kLockButton = 100;
constexpr int kSoundButton = 180;

// Runs the game window on a page from a loopback server instead of the demo platform, so no login
// cookie or connection state is involved.
class PageRequestsTest : public GameWindowTest
{
protected:
    // The base SetUp runs first, so the desktop, platform and work-area checks fail the test
    // before anything is served.
    void SetUp() override
    {
        GameWindowTest::SetUp();
        // The page is served as text/html so the engine runs its script.
        m_server.serve("/requests", testsupport::httpReply(200, kRequestsPage, std::nullopt,
                                                           {{"Content-Type", "text/html"}}));
    }

    // Builds the window as makeWindow does, but without logging in and with no hot keys or window
    // messages set. It does not wait for a connection state, because this page has no
    // connection-state element.
    void openRequestsPage()
    {
        GameWindowSetup setup;
        setup.profile = s_profile;
        setup.starter = &m_starter;
        setup.executable = QStringLiteral("/opt/launcher/quorvel-launcher");
        m_window = std::make_unique<GameWindow>(setup);
        QObject::connect(m_window->view()->gamePage(), &GamePage::loadCompleted,
                         [this](const QUrl& url) { m_loaded.append(url); });
        // The address comes from the loopback server, so the permission log lines name
        // m_server.baseUrl() as the origin.
        m_window->showGame(QUrl(m_server.baseUrl() + QStringLiteral("/requests")));
        // It maps once the engine has begun the navigation.
        ASSERT_TRUE(waitFor(
            [&] { return m_window->windowHandle() && m_window->windowHandle()->isExposed(); }));
        // Exactly one completed load: the requests page itself.
        ASSERT_TRUE(waitFor([&] { return m_loaded.size() == 1; }));
    }

    // window.state() returns a JSON string. If the answer is not JSON text, the result is an empty
    // object, so pageFullScreen and pageLocked both read false.
    QJsonObject pageState() { return pageState(*m_window->view()->page()); }

    static QJsonObject pageState(QWebEnginePage& page)
    {
        return QJsonDocument::fromJson(
                   runScript(page, QStringLiteral("window.state()")).toString().toUtf8())
            .object();
    }

    // Lists what the page noted, joined by '|'. An empty window.seen gives an empty string.
    static QString seenByPage(QWebEnginePage& page)
    {
        return runScript(page, QStringLiteral("window.seen.join('|')")).toString();
    }

    // Clicks with the real pointer through xdotool, so the page gets a user gesture. Returns false
    // if either the move or the click fails.
    bool clickPage(int top)
    {
        return xdo::moveTo(buttonPoint(m_window->view(), top)) && xdo::click();
    }

    // Counts as full screen only when all three agree: the window manager's state, the X geometry
    // covering the whole screen, and the window's own layout. Any one of them alone can lag behind
    // the others.
    bool windowIsFullScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return DesktopSession::windowStates(m_window->winId())
                   .contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")) &&
               xdo::geometry(m_window->winId()) == screen && m_window->isFullScreenLayout();
    }

    // The resting state after opening: the geometry equals the work area (the screen minus the
    // dock's strip), with neither the full-screen state nor the full-screen layout.
    bool windowIsMaximized()
    {
        const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
        return !DesktopSession::windowStates(m_window->winId())
                    .contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")) &&
               xdo::geometry(m_window->winId()) == workArea && !m_window->isFullScreenLayout();
    }

    bool pageFullScreen() { return pageState().value(QStringLiteral("full")).toBool(); }
    bool pageLocked() { return pageState().value(QStringLiteral("lock")).toBool(); }

    // Serves /requests for every test here, and also the download routes in PageDownloadsTest.
    testsupport::LoopbackHttpServer m_server;
};

TEST_F(PageRequestsTest, ElementFullScreenIsTheWindowsFullScreen)
{
    openRequestsPage();
    // The window opens maximized, which is the state each way below must return to.
    ASSERT_TRUE(waitFor([&] { return windowIsMaximized(); }));

    struct Way
    {
        const char* name;
        std::function<bool()> leave;
    };
    // Three ways to leave: the page's own exit, a real Escape key from xdotool, and the window's
    // toggle, which the full-screen hot key would call.
    const std::vector<Way> ways = {
        {"PageExits",
         [&] {
             runScript(*m_window->view()->page(), QStringLiteral("document.exitFullscreen()"));
             return true;
         }},
        {"EscapeKey", [&] { return xdo::key(QStringLiteral("Escape")); }},
        {"FullScreenHotKey",
         [&] {
             m_window->toggleFullScreen();
             return true;
         }},
    };
    // Each pass starts from the maximized state the previous pass left. The ASSERTs stop the loop
    // so a later way never starts from a wrong state.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(clickPage(kFullButton));
        // On failure, prints the window manager's state atoms to show which check lagged.
        ASSERT_TRUE(waitFor([&] { return windowIsFullScreen() && pageFullScreen(); }))
            << DesktopSession::windowStates(m_window->winId()).join(u' ').toStdString();
        ASSERT_TRUE(way.leave());
        // Back to the work area, and the page out of full screen.
        EXPECT_TRUE(waitFor([&] { return windowIsMaximized() && !pageFullScreen(); }))
            << DesktopSession::windowStates(m_window->winId()).join(u' ').toStdString();
    }
}

// The player's full screen outlasts the page's: a window already full
// screen stays so when the page leaves.
TEST_F(PageRequestsTest, WindowAlreadyFullScreenStaysWhenThePageLeaves)
{
    openRequestsPage();
    // The player's full screen is entered before the page asks, so the page's later exit must not
    // undo it.
    m_window->enterFullScreen();
    ASSERT_TRUE(waitFor([&] { return windowIsFullScreen(); }));
    ASSERT_TRUE(clickPage(kFullButton));
    ASSERT_TRUE(waitFor([&] { return pageFullScreen(); }));
    runScript(*m_window->view()->page(), QStringLiteral("document.exitFullscreen()"));
    ASSERT_TRUE(waitFor([&] { return !pageFullScreen(); }));
    // Checked once, not waited on: the page has already left, and the window must still be full
    // screen.
    EXPECT_TRUE(windowIsFullScreen());

    // Then the page asks again and the player leaves: both leave.
    ASSERT_TRUE(clickPage(kFullButton));
    ASSERT_TRUE(waitFor([&] { return pageFullScreen(); }));
    // The player's toggle ends both the window's and the page's full screen.
    m_window->toggleFullScreen();
    EXPECT_TRUE(waitFor([&] { return windowIsMaximized() && !pageFullScreen(); }));
}

TEST_F(PageRequestsTest, PointerLockFromAClickOnly)
{
    openRequestsPage();
    LogCapture log("launcher.browser");
    // The page object is reused across the whole test and also passed to seenByPage.
    QWebEnginePage& page = *m_window->view()->page();

    // Without the player's click or key it is refused.
    runScript(page, QStringLiteral("document.body.requestPointerLock()"));
    // A script run from the test is not a user gesture. window.seen starts empty, so the only
    // entry must be the refusal.
    EXPECT_TRUE(waitFor([&] { return seenByPage(page) == QStringLiteral("lock refused"); }))
        << seenByPage(page).toStdString();
    EXPECT_FALSE(pageLocked());
    // Exactly one refusal line, naming the loopback origin.
    EXPECT_EQ(log.count(QStringLiteral("refused MouseLock to ") + m_server.baseUrl()), 1)
        << log.all().toStdString();

    struct Way
    {
        const char* name;
        std::function<bool()> release;
    };
    const std::vector<Way> ways = {
        {"PageReleases",
         [&] {
             runScript(page, QStringLiteral("document.exitPointerLock()"));
             return true;
         }},
        {"EscapeKey", [&] { return xdo::key(QStringLiteral("Escape")); }},
    };
    // A lock from a real click must be granted, then released by the page or by a real Escape key.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(clickPage(kLockButton));
        ASSERT_TRUE(waitFor([&] { return pageLocked(); })) << seenByPage(page).toStdString();
        ASSERT_TRUE(way.release());
        EXPECT_TRUE(waitFor([&] { return !pageLocked(); }));
    }
    // At least one grant line, since each way locks once.
    EXPECT_GE(log.count(QStringLiteral("granted MouseLock to ") + m_server.baseUrl()), 1)
        << log.all().toStdString();
}

TEST_F(PageRequestsTest, SoundAfterAClick)
{
    openRequestsPage();
    QWebEnginePage& page = *m_window->view()->page();
    // Silent before the click, so a later audible page comes only from the click.
    ASSERT_FALSE(page.recentlyAudible());
    ASSERT_TRUE(clickPage(kSoundButton));
    EXPECT_TRUE(waitFor([&] {
        // Before the click window.audio is undefined, so the string is empty; the audio context
        // must reach "running" from the user gesture.
        return runScript(page, QStringLiteral("window.audio && audio.state")).toString() ==
               QStringLiteral("running");
    })) << seenByPage(page).toStdString();
    // The tone lasts five seconds, which leaves time for the page to report itself audible.
    EXPECT_TRUE(waitFor([&] { return page.recentlyAudible(); }));
}

// The rest is refused at once, each with its log line: the page hears no
// and nothing waits for an answer.
TEST_F(PageRequestsTest, OtherPermissionsAreRefused)
{
    openRequestsPage();
    LogCapture log("launcher.browser");
    QWebEnginePage& page = *m_window->view()->page();
    struct Ask
    {
        const char* name;
        QString script;
        QString pageHears;
        QString logLine;
    };
    // Geolocation's error code 1 is the standard permission-denied code.
    const std::vector<Ask> asks = {
        {"Notifications", QStringLiteral("Notification.requestPermission().then(note)"),
         QStringLiteral("denied"), QStringLiteral("refused Notifications to ")},
        {"Geolocation",
         QStringLiteral("navigator.geolocation.getCurrentPosition(() => note('located'),"
                        " (e) => note('error ' + e.code))"),
         QStringLiteral("error 1"), QStringLiteral("refused Geolocation to ")},
    };
    for (const Ask& ask : asks) {
        SCOPED_TRACE(ask.name);
        // Clearing window.seen first means each ask is judged only on its own note. note is a
        // top-level const of the page's script, which later scripts can reach.
        runScript(page, QStringLiteral("window.seen = []; ") + ask.script);
        EXPECT_TRUE(waitFor([&] { return seenByPage(page) == ask.pageHears; }))
            << seenByPage(page).toStdString();
        // Exactly one log line per refused ask, each naming the loopback origin.
        EXPECT_EQ(log.count(ask.logLine + m_server.baseUrl()), 1) << log.all().toStdString();
    }
}

// Any other page (the login page, a pop-up) gets neither full screen nor
// pointer lock, even from a click.
TEST_F(PageRequestsTest, OtherPagesAreRefusedFullScreenAndPointerLock)
{
    LogCapture log("launcher.browser");
    QWebEngineView view;
    // A plain WebPage rather than the game page. The view is its parent, so it goes when the view
    // is destroyed.
    auto* page = new WebPage(s_profile, &view);
    view.setPage(page);
    // Inset 50 pixels into the work area, so it is an ordinary window that can be clicked and has
    // room to go full screen.
    view.setGeometry(
        QGuiApplication::primaryScreen()->availableGeometry().adjusted(50, 50, -50, -50));
    bool loaded = false;
    QObject::connect(page, &WebPage::loadCompleted, [&] { loaded = true; });
    view.load(QUrl(m_server.baseUrl() + QStringLiteral("/requests")));
    view.show();
    ASSERT_TRUE(waitFor([&] { return loaded && view.windowHandle()->isExposed(); }));

    // The same point as buttonPoint, but taken on this view.
    const auto click = [&](int top) {
        return xdo::moveTo(view.mapToGlobal(QPoint(140, top + 30))) && xdo::click();
    };
    ASSERT_TRUE(click(kFullButton));
    ASSERT_TRUE(click(kLockButton));
    // Full screen is refused by the engine itself, without asking.
    const QStringList refusals = {QStringLiteral("full refused: TypeError"),
                                  QStringLiteral("lock refused")};
    // The two refusals may arrive in either order, so the notes are sorted before they are
    // compared.
    EXPECT_TRUE(waitFor([&] {
        QStringList seen = seenByPage(*page).split(u'|');
        seen.sort();
        return seen == refusals;
    })) << seenByPage(*page).toStdString();
    EXPECT_FALSE(pageState(*page).value(QStringLiteral("full")).toBool());
    EXPECT_FALSE(view.isFullScreen());
    // Only the pointer lock reaches the launcher's permission code and gets a log line; full
    // screen is refused without one.
    EXPECT_EQ(log.count(QStringLiteral("refused MouseLock to ") + m_server.baseUrl()), 1)
        << log.all().toStdString();
}

// Downloads a page starts land in the player's download folder (named by
// XDG's user-dirs, made when missing), never over another file, and are
// never run.
class PageDownloadsTest : public PageRequestsTest
{
protected:
    void SetUp() override
    {
        PageRequestsTest::SetUp();
        // user-dirs.dirs is read from $HOME/.config, which may not exist yet in the home folder.
        ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/.config")));
        // The download folder is named with $HOME and a space, so the path is expanded and the
        // space kept.
        ASSERT_TRUE(writeFileBytes(QDir::homePath() + QStringLiteral("/.config/user-dirs.dirs"),
                                   "XDG_DOWNLOAD_DIR=\"$HOME/Spiel Downloads\"\n"));
        m_folder = QDir::homePath() + QStringLiteral("/Spiel Downloads");
        // The folder starts missing, so the saver has to create it, and leftover files cannot push
        // names to "(1)".
        QDir(m_folder).removeRecursively();
        // No Content-Disposition here, so the name comes from the link's download attribute or its
        // path.
        m_server.serve("/files/client.zip", fileReply(m_zipBytes, {}));
        m_server.serve("/attachment",
                       fileReply(m_patchBytes, "attachment; filename=\"patch.bin\""));
        // A file name that tries to climb two folders up.
        m_server.serve("/parent",
                       fileReply(m_patchBytes, "attachment; filename=\"../../escape.zip\""));
        // Announces more than it sends and holds on: a download that runs
        // until it is cancelled.
        CannedResponse held;
        // Content-Length announces 100000 bytes, but only "PK" and 4000 bytes follow. With the
        // connection held open, the download stays in progress until it is cancelled.
        held.bytes = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                     "Content-Disposition: attachment; filename=\"held.zip\"\r\n"
                     "Content-Length: 100000\r\n\r\nPK" +
                     QByteArray(4000, 'h');
        held.holdOpen = true;
        m_server.serve("/held", held);
        // Built after user-dirs.dirs is written, so the downloads folder it is given is the one
        // named there.
        m_saver = std::make_unique<DownloadSaver>(s_profile, UserFolders::system().downloads());
        QObject::connect(m_saver.get(), &DownloadSaver::downloadEnded,
                         [this](const QString& path, bool finished) {
                             m_finishedDownloads.append({path, finished});
                         });
        // m_saver is the context object, so this connection ends when TearDown resets the saver.
        QObject::connect(
            s_profile, &QWebEngineProfile::downloadRequested, m_saver.get(),
            [this](QWebEngineDownloadRequest* download) { m_downloads.append(download); });
    }

    void TearDown() override
    {
        // The saver goes first, which also drops both connections, and only then is the folder
        // configuration removed.
        m_saver.reset();
        QFile::remove(QDir::homePath() + QStringLiteral("/.config/user-dirs.dirs"));
    }

    static CannedResponse fileReply(const QByteArray& bytes, const QByteArray& disposition)
    {
        QList<QPair<QByteArray, QByteArray>> headers = {
            {"Content-Type", "application/octet-stream"}};
        // An empty disposition adds no header, which leaves the engine to choose the name.
        if (!disposition.isEmpty())
            headers.append({"Content-Disposition", disposition});
        return testsupport::httpReply(200, bytes, std::nullopt, headers);
    }

    // Clicks one of the page's links and waits for its download to end.
    std::optional<QPair<QString, bool>> download(const QString& linkId)
    {
        // Only a download that ends after this click counts. A timeout returns nullopt, so the
        // caller's ASSERT fails.
        const qsizetype before = m_finishedDownloads.size();
        runScript(*m_window->view()->page(),
                  QStringLiteral("document.getElementById('%1').click()").arg(linkId));
        if (!waitFor([&] { return m_finishedDownloads.size() > before; }))
            return std::nullopt;
        return m_finishedDownloads.last();
    }

    QString inFolder(const QString& name) const { return m_folder + u'/' + name; }

    // Starts with the zip signature, 12 bytes in all before the 5000 'z's, so the finish log line
    // expects 5012 bytes.
    const QByteArray m_zipBytes = QByteArray("PK\x03\x04 client ") + QByteArray(5000, 'z');
    // 312 bytes, served both as patch.bin and under the climbing name.
    const QByteArray m_patchBytes = QByteArray("patch bytes ") + QByteArray(300, 'p');
    QString m_folder;
    std::unique_ptr<DownloadSaver> m_saver;
    QList<QPair<QString, bool>> m_finishedDownloads;
    QList<QWebEngineDownloadRequest*> m_downloads;
};

TEST_F(PageDownloadsTest, SavedUnderTheirNamesAndNeverOverAnother)
{
    openRequestsPage();
    LogCapture log("launcher.browser");
    // The folder comes from the user-dirs.dirs written in SetUp.
    EXPECT_EQ(UserFolders::system().downloads(), m_folder);
    struct Case
    {
        const char* name;
        QString link;
        QString savedAs;
        QByteArray bytes;
    };
    // The order matters: SameNameAgain expects "(1)" only because LinkWithDownload already saved
    // client.zip, and AndAgain expects "(2)" after both.
    const std::vector<Case> cases = {
        {"LinkWithDownload", QStringLiteral("zip"), QStringLiteral("client.zip"), m_zipBytes},
        {"SameNameAgain", QStringLiteral("zip"), QStringLiteral("client (1).zip"), m_zipBytes},
        {"AndAgain", QStringLiteral("zip"), QStringLiteral("client (2).zip"), m_zipBytes},
        {"AttachmentAnswer", QStringLiteral("attachment"), QStringLiteral("patch.bin"),
         m_patchBytes},
        {"DataAddress", QStringLiteral("saved"), QStringLiteral("save.dat"), "saved game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ended = download(c.link);
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->first, inFolder(c.savedAs));
        // true means the download finished rather than being cancelled.
        EXPECT_TRUE(ended->second);
        EXPECT_EQ(readFileBytes(inFolder(c.savedAs)), c.bytes);
        // Nothing saved may be run.
        EXPECT_FALSE(QFileInfo(inFolder(c.savedAs)).permissions() &
                     (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        EXPECT_EQ(log.count(QStringLiteral("download finished: %1 | %2 bytes")
                                .arg(inFolder(c.savedAs))
                                .arg(c.bytes.size())),
                  1)
            << log.all().toStdString();
    }
    // The start line names the file actually chosen, so the second zip's line points at client
    // (1).zip.
    EXPECT_EQ(log.count(QStringLiteral("download started: %1/files/client.zip to %2")
                            .arg(m_server.baseUrl(), inFolder(QStringLiteral("client (1).zip")))),
              1)
        << log.all().toStdString();
    // A data address is logged shortened with its length, not in full.
    EXPECT_EQ(log.count(QStringLiteral(u"download started: data:application/octet-stream;base64,… "
                                       u"(53 characters) to ") +
                        inFolder(QStringLiteral("save.dat"))),
              1)
        << log.all().toStdString();
}

TEST_F(PageDownloadsTest, NameThatClimbsOutStaysInTheFolder)
{
    openRequestsPage();
    const auto ended = download(QStringLiteral("parent"));
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->second);
    // The climbing part of the name is dropped, so the file stays directly inside the download
    // folder.
    EXPECT_EQ(QFileInfo(ended->first).absolutePath(), m_folder);
    // Only the ending is checked, which leaves the exact stored name open.
    EXPECT_TRUE(ended->first.endsWith(QStringLiteral("escape.zip"))) << ended->first.toStdString();
    EXPECT_EQ(readFileBytes(ended->first), m_patchBytes);
    // Nothing may land in the home folder, which is two levels up from the folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/escape.zip")));
    // Exactly one file, hidden ones included, so no second or partial file remains.
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Two downloads of one name that run at once get two names, and a
// cancelled one is logged as such.
TEST_F(PageDownloadsTest, RunningDownloadsKeepTheirNames)
{
    openRequestsPage();
    LogCapture log("launcher.browser");
    QWebEnginePage& page = *m_window->view()->page();
    // Two downloads of the same name start back to back, straight from the page.
    page.download(QUrl(m_server.baseUrl() + QStringLiteral("/held")));
    page.download(QUrl(m_server.baseUrl() + QStringLiteral("/held")));
    // Both are in progress, so each name was chosen while the other download was still running.
    ASSERT_TRUE(waitFor([&] {
        return m_downloads.size() == 2 &&
               m_downloads[0]->state() == QWebEngineDownloadRequest::DownloadInProgress &&
               m_downloads[1]->state() == QWebEngineDownloadRequest::DownloadInProgress;
    }));
    QStringList names = {m_downloads[0]->downloadFileName(), m_downloads[1]->downloadFileName()};
    names.sort();
    // Sorted, because which request gets "(1)" is not fixed.
    EXPECT_EQ(names, QStringList({QStringLiteral("held (1).zip"), QStringLiteral("held.zip")}));
    // Cancelling is what ends held downloads, since the server never sends the rest.
    for (QWebEngineDownloadRequest* running : m_downloads)
        running->cancel();
    ASSERT_TRUE(waitFor([&] { return m_finishedDownloads.size() == 2; }));
    // The first ended download reports false, meaning it was cancelled.
    EXPECT_FALSE(m_finishedDownloads[0].second);
    // The cancel line names the plain held.zip exactly once.
    EXPECT_EQ(
        log.count(QStringLiteral("download cancelled: ") + inFolder(QStringLiteral("held.zip"))), 1)
        << log.all().toStdString();
    // Ended, its name is free again.
    page.download(QUrl(m_server.baseUrl() + QStringLiteral("/held")));
    ASSERT_TRUE(waitFor([&] { return m_downloads.size() == 3; }));
    EXPECT_EQ(m_downloads[2]->downloadFileName(), QStringLiteral("held.zip"));
    // Cancelled so it does not outlive the test, then waited for until its end is reported.
    m_downloads[2]->cancel();
    EXPECT_TRUE(waitFor([&] { return m_finishedDownloads.size() == 3; }));
}

} // namespace

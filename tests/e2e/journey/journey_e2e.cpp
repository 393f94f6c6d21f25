// A player's whole road with the real launcher, on a small desktop (openbox
// with a trayer dock), with real clicks and key presses: first start in an
// empty home, installation, login page, logging in, server list, game
// window, cache cleaning, server re-selection, choosing again, and exit.
// Every step leaves a numbered screenshot in the build's
// screenshots/journey folder, beside the session's log.
#include "demoplatformprocess.h"
#include "desktopsession.h"
#include "httpexchange.h"
#include "launchersession.h"
#include "xdotool.h"

#include "support/logindialoglayout.h"
#include "support/processrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>

using testsupport::WaitFor;

namespace {

const QString kBase = QStringLiteral("http://127.0.0.1:" DEMO_PORT);
const QString kLoginPage = kBase + QStringLiteral("/ostrels/qnbx/loginexe.php");
const QString kServerList = kBase + QStringLiteral("/ostrels/qnbx/serverlist.php");
const QString kShotDir = QStringLiteral(SCREENSHOT_DIR "/journey");

QImage grabScreen(const QRect& area = {})
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect rect = area.isNull() ? screen->geometry() : area;
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// True once the panel shows a painted page: mostly not the dialog's own
// background, and not the blank white of a page that has not drawn yet.
bool pageDrawn(const QImage& panel)
{
    static const QImage background =
        QImage(QStringLiteral(LAUNCHER_SOURCE_DIR "/res/images/bitmap/318.png"))
            .copy(kPagePanel)
            .convertToFormat(QImage::Format_RGB32);
    if (panel.size() != background.size())
        return false;
    qint64 white = 0;
    qint64 different = 0;
    for (int y = 0; y < panel.height(); ++y) {
        for (int x = 0; x < panel.width(); ++x) {
            white += panel.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
            different += panel.pixel(x, y) != background.pixel(x, y) ? 1 : 0;
        }
    }
    const qint64 area = static_cast<qint64>(panel.width()) * panel.height();
    return white * 2 < area && different * 10 > area * 3;
}

// The demo platform's request log, "METHOD /path?query status" each.
QStringList requestLines()
{
    const QJsonObject requests =
        QJsonDocument::fromJson(
            HttpExchange::get(QUrl(kBase + QStringLiteral("/control/requests"))).body)
            .object();
    QStringList lines;
    for (const QJsonValue& line : requests.value(QStringLiteral("log")).toArray())
        lines.append(line.toString());
    return lines;
}

// The requests the platform answered after the last one that starts with
// prefix, that one included; empty when there is none.
QStringList requestsFromLast(const QString& prefix)
{
    const QStringList lines = requestLines();
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].startsWith(prefix))
            return lines.mid(i);
    }
    return {};
}

QStringList tabsThenReturn(int tabs)
{
    QStringList names(tabs, QStringLiteral("Tab"));
    names << QStringLiteral("Return");
    return names;
}

class JourneyE2e : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_desktop = new DesktopSession; }
    static void TearDownTestSuite() { delete s_desktop; }

    void SetUp() override
    {
        ASSERT_TRUE(s_desktop->isReady())
            << "openbox and trayer did not come up: " << s_desktop->describe();
        m_platform = std::make_unique<DemoPlatformProcess>(
            QStringList{QStringLiteral("--port"), QStringLiteral(DEMO_PORT)});
        ASSERT_TRUE(m_platform->isListening())
            << "demo platform on port " DEMO_PORT ": " << m_platform->standardError().toStdString();
        m_workArea = DesktopSession::announcedWorkArea();
        QDir(kShotDir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(kShotDir));
        m_session = std::make_unique<LauncherSession>(kShotDir + QStringLiteral("/launcher.log"));
    }

    // Keeps a picture of the whole screen as the next numbered step.
    void shoot(const QString& name)
    {
        ++m_step;
        const QString file =
            kShotDir + QStringLiteral("/%1-%2.png").arg(m_step, 2, 10, QLatin1Char('0')).arg(name);
        EXPECT_TRUE(grabScreen().save(file)) << file.toStdString();
    }

    std::string log() const { return m_session->log().toStdString(); }

    QRect panelOnScreen(quint64 dialog) const
    {
        return kPagePanel.translated(LauncherSession::geometry(dialog).topLeft());
    }

    // Each input step waits for the page to show its effect, so no key
    // goes out before the page has taken the focus the step before gave it.
    bool panelChangesAfter(quint64 dialog, const std::function<bool()>& input) const
    {
        const QRect panel = panelOnScreen(dialog);
        const QImage before = grabScreen(panel);
        return input() && WaitFor([&] { return grabScreen(panel) != before; });
    }

    bool clickPage(quint64 dialog, QPoint pagePoint) const
    {
        return panelChangesAfter(dialog, [&] {
            return xdo::moveTo(panelOnScreen(dialog).topLeft() + pagePoint) && xdo::click();
        });
    }

    // The login windows of a launcher that has just started: the picture,
    // the dialog above it, and the login page painted in the dialog.
    quint64 waitForLoginPage(pid_t launcher, qsizetype logFrom)
    {
        EXPECT_NE(LauncherSession::waitForWindow(launcher, kPictureSize), 0U) << log();
        const quint64 dialog = LauncherSession::waitForWindow(launcher, kDialogSize);
        EXPECT_NE(dialog, 0U) << log();
        EXPECT_TRUE(m_session->waitForLog(QStringLiteral("showing the login page"), logFrom));
        EXPECT_TRUE(m_session->waitForLog(QStringLiteral("loaded ") + kLoginPage, logFrom));
        EXPECT_TRUE(dialog != 0 &&
                    WaitFor([&] { return pageDrawn(grabScreen(panelOnScreen(dialog))); }))
            << "the login page was never painted";
        return dialog;
    }

    // Types the demo account into the form with real clicks and keys and
    // sends it; the platform answers with the server list.
    void logIn(quint64 dialog, qsizetype logFrom)
    {
        ASSERT_TRUE(clickPage(dialog, kUserField));
        ASSERT_TRUE(
            panelChangesAfter(dialog, [] { return xdo::typeLetters(QStringLiteral("player")); }));
        ASSERT_TRUE(clickPage(dialog, kPasswordField));
        ASSERT_TRUE(
            panelChangesAfter(dialog, [] { return xdo::typeLetters(QStringLiteral("quorvel")); }));
        shoot(QStringLiteral("account-typed"));
        const QString accepted = QStringLiteral("POST /ostrels/qnbx/loginexe.php 303");
        const qsizetype acceptedBefore = requestLines().count(accepted);
        ASSERT_TRUE(xdo::keys({QStringLiteral("Return")}));
        ASSERT_TRUE(m_session->waitForLog(QStringLiteral("loaded ") + kServerList, logFrom))
            << log();
        EXPECT_EQ(requestLines().count(accepted), acceptedBefore + 1);
        EXPECT_TRUE(WaitFor([&] { return pageDrawn(grabScreen(panelOnScreen(dialog))); }));
        shoot(QStringLiteral("server-list"));
    }

    // Picks a server on the list with the keyboard; the game window then
    // fills the work area and shows the page the platform served to a
    // logged-in player.
    quint64 chooseServer(pid_t launcher, int tabs, const QString& gamePath, qsizetype logFrom)
    {
        EXPECT_TRUE(xdo::keys(tabsThenReturn(tabs)));
        const QString address = kBase + gamePath;
        EXPECT_TRUE(m_session->waitForLog(QStringLiteral("game window opens ") + address, logFrom))
            << log();
        EXPECT_TRUE(m_session->waitForLog(QStringLiteral("tray icon added"), logFrom));
        EXPECT_TRUE(m_session->waitForLog(QStringLiteral("loaded ") + address, logFrom));
        const quint64 window = LauncherSession::waitForWindow(launcher, m_workArea.size());
        EXPECT_NE(window, 0U) << "no window on the work area";
        EXPECT_EQ(LauncherSession::geometry(window), m_workArea);
        EXPECT_TRUE(WaitFor([&] {
            return requestsFromLast(QStringLiteral("GET ") + gamePath + u' ').value(0) ==
                   QStringLiteral("GET ") + gamePath + QStringLiteral(" 200");
        })) << requestLines().join(u'\n').toStdString();
        return window;
    }

    // The band's button that lies this far left of the game window's right
    // edge, as the player's pointer clicks it.
    bool clickBand(int fromRight, int width) const
    {
        const QPoint point(m_workArea.right() + 1 - fromRight + width / 2, m_workArea.top() + 15);
        return xdo::moveTo(point) && xdo::click();
    }

    // Waits for the launcher's question box, keeps its picture and answers.
    void answerQuestion(const QString& title, const QString& name, const QString& keyName)
    {
        ASSERT_TRUE(xdo::waitForWindowNamed(title));
        shoot(name);
        ASSERT_TRUE(xdo::focusWindowNamed(title, xdo::FocusBy::WindowManager));
        ASSERT_TRUE(xdo::key(keyName));
    }

    void expectInstalled() const
    {
        const testsupport::LauncherProfile& profile = m_session->profile();
        const QFileInfo installed(profile.installedExe());
        EXPECT_TRUE(installed.isFile() && installed.isExecutable());
        QFile settings(profile.settingsFile());
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        EXPECT_TRUE(settings.readAll().contains("start=1001"));
        QFile entry(profile.gameEntry());
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(entry.readAll()).contains(profile.installedExe()));
        EXPECT_TRUE(QFileInfo::exists(profile.desktopEntry()));
        EXPECT_TRUE(QFileInfo::exists(profile.uninstallEntry()));
        EXPECT_TRUE(QFileInfo::exists(profile.productIcon()));
    }

    static inline DesktopSession* s_desktop = nullptr;
    std::unique_ptr<DemoPlatformProcess> m_platform;
    std::unique_ptr<LauncherSession> m_session;
    QRect m_workArea;
    int m_step = 0;
};

} // namespace

TEST_F(JourneyE2e, FirstStartToExitWithRealInput)
{
    // First start in an empty home: the launcher installs itself before its
    // windows show.
    ASSERT_FALSE(QFileInfo::exists(m_session->profile().installDir()));
    ASSERT_TRUE(m_session->start());
    const pid_t first = m_session->firstPid();
    ASSERT_TRUE(m_session->waitForLog(QStringLiteral("installation up to date"))) << log();
    expectInstalled();
    ASSERT_NE(LauncherSession::waitForWindow(first, kPictureSize), 0U) << log();
    shoot(QStringLiteral("installed"));

    const quint64 dialog = waitForLoginPage(first, 0);
    ASSERT_NE(dialog, 0U);
    shoot(QStringLiteral("login-page"));
    logIn(dialog, 0);
    if (HasFatalFailure())
        return;
    const QString firstGame = QStringLiteral("/play_gamecode/1");
    ASSERT_NE(chooseServer(first, 2, firstGame, 0), 0U);
    shoot(QStringLiteral("game-window"));

    // Cache cleaning keeps the login: every game page loaded again after it
    // is the game the platform serves to a logged-in player (not its
    // "please log in" page), and the page's own connection checks go on
    // being answered as logged in.
    qsizetype mark = m_session->logEnd();
    const qsizetype requestsBefore = requestLines().size();
    ASSERT_TRUE(clickBand(384, 85));
    ASSERT_TRUE(m_session->waitForLog(QStringLiteral("cache cleaning finished"), mark)) << log();
    ASSERT_TRUE(m_session->waitForLog(QStringLiteral("loaded ") + kBase + firstGame, mark));
    const QString pageLoaded = QStringLiteral("GET ") + firstGame + QStringLiteral(" 200");
    QStringList since;
    EXPECT_TRUE(WaitFor([&] {
        since = requestLines().mid(requestsBefore);
        const qsizetype page = since.lastIndexOf(pageLoaded);
        return page >= 0 && since.indexOf(QStringLiteral("GET /api/ping 200"), page) > page;
    })) << requestLines().join(u'\n').toStdString();
    for (const QString& request : std::as_const(since)) {
        if (request.startsWith(QStringLiteral("GET ") + firstGame + u' ') ||
            request.startsWith(QStringLiteral("GET /api/ping "))) {
            EXPECT_TRUE(request.endsWith(QStringLiteral(" 200"))) << request.toStdString();
        }
    }
    shoot(QStringLiteral("cache-cleaned"));

    // Re-selection: a fresh launcher takes over and the first one ends.
    mark = m_session->logEnd();
    ASSERT_TRUE(clickBand(531, 59));
    answerQuestion(QStringLiteral(u"选服"), QStringLiteral("reselect-question"),
                   QStringLiteral("Return"));
    EXPECT_EQ(m_session->waitForExit(first), 0) << log();
    EXPECT_TRUE(m_session->log().indexOf(QStringLiteral("starting a fresh launcher"), mark) >= 0);
    const pid_t fresh = m_session->waitForFreshLauncher(first, kPictureSize);
    ASSERT_NE(fresh, 0) << "no fresh launcher showed its window\n" << log();

    // Choosing again, another server this time.
    const quint64 freshDialog = waitForLoginPage(fresh, mark);
    ASSERT_NE(freshDialog, 0U);
    shoot(QStringLiteral("login-again"));
    logIn(freshDialog, mark);
    if (HasFatalFailure())
        return;
    ASSERT_NE(chooseServer(fresh, 3, QStringLiteral("/play_gamecode/2"), mark), 0U);
    shoot(QStringLiteral("game-again"));

    // Exit, confirmed: the launcher ends with exit code 0.
    mark = m_session->logEnd();
    ASSERT_TRUE(clickBand(28, 28));
    answerQuestion(QStringLiteral(u"关闭提示"), QStringLiteral("exit-question"),
                   QStringLiteral("Return"));
    EXPECT_EQ(m_session->waitForExit(fresh), 0) << log();
    const QString tail = m_session->log().mid(mark);
    EXPECT_TRUE(tail.contains(QStringLiteral("exit confirmed")));
    EXPECT_TRUE(tail.contains(QStringLiteral("tray icon removed")));
    // Nothing of the launcher is left on the screen.
    const testsupport::ProcessResult windows = testsupport::RunCommand(
        QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), QStringLiteral(u"Quorvel登录器")});
    EXPECT_TRUE(windows.output.trimmed().isEmpty()) << windows.output.toStdString();
    shoot(QStringLiteral("after-exit"));
}

// A player's whole road with the real launcher, on a small desktop (openbox
// with a trayer dock), with real clicks and key presses: first start in an
// empty home, installation, login page, logging in, server list, game
// window, cache cleaning, server re-selection, choosing again, and exit.
// Every step leaves a numbered screenshot in the build's
// screenshots/journey folder, beside the session's log.
#include "support/demoplatform.h"
#include "support/logindialoglayout.h"
#include "support/processrunner.h"

#include "support/desktop/desktope2etest.h"
#include "support/desktop/launchersession.h"
#include "support/desktop/loginform.h"
#include "support/desktop/screen.h"
#include "support/desktop/xdotool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

const QString kBase = DemoPlatform::buildBaseUrl();
const QString kLoginPage = kBase + demoroutes::kLoginPage;
const QString kServerList = kBase + demoroutes::kServerList;

QStringList tabsThenReturn(int tabs)
{
    QStringList names(tabs, QStringLiteral("Tab"));
    names << QStringLiteral("Return");
    return names;
}

class JourneyE2e : public DesktopE2eTest
{
protected:
    void SetUp() override
    {
        DesktopE2eTest::SetUp();
        if (HasFatalFailure())
            return;
        QDir(m_shotDir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_shotDir));
        m_session = std::make_unique<LauncherSession>(m_shotDir + QStringLiteral("/launcher.log"));
    }

    // Keeps a picture of the whole screen as the next numbered step.
    void shoot(const QString& name)
    {
        ++m_step;
        const QString file =
            m_shotDir + QStringLiteral("/%1-%2.png").arg(m_step, 2, 10, QLatin1Char('0')).arg(name);
        EXPECT_TRUE(grabScreen().save(file)) << file.toStdString();
    }

    std::string log() const { return m_session->log().toStdString(); }

    // The platform's request log, "METHOD /path?query status" each.
    QStringList requestLines() const { return m_platform->requestLog().lines; }

    // The requests the platform answered after the last one that starts with
    // prefix, that one included; empty when there is none.
    QStringList requestsFromLast(const QString& prefix) const
    {
        const QStringList lines = requestLines();
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            if (lines[i].startsWith(prefix))
                return lines.mid(i);
        }
        return {};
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
        EXPECT_TRUE(dialog != 0 && waitFor([&] {
                        return pageDrawn(grabScreen(LoginForm(dialog).panelOnScreen()));
                    }))
            << "the login page was never painted";
        return dialog;
    }

    // Types the demo account into the form with real clicks and keys and
    // sends it; the platform answers with the server list.
    void logIn(quint64 dialog, qsizetype logFrom)
    {
        ASSERT_TRUE(LoginForm(dialog).fillDemoAccount());
        shoot(QStringLiteral("account-typed"));
        const QString accepted =
            QStringLiteral("POST ") + demoroutes::kLoginPage + QStringLiteral(" 303");
        const qsizetype acceptedBefore = requestLines().count(accepted);
        ASSERT_TRUE(xdo::keys({QStringLiteral("Return")}));
        ASSERT_TRUE(m_session->waitForLog(QStringLiteral("loaded ") + kServerList, logFrom))
            << log();
        EXPECT_EQ(requestLines().count(accepted), acceptedBefore + 1);
        EXPECT_TRUE(
            waitFor([&] { return pageDrawn(grabScreen(LoginForm(dialog).panelOnScreen())); }));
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
        EXPECT_TRUE(waitFor([&] {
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

    const QString m_shotDir = screenshotPath(QStringLiteral("journey"));
    std::unique_ptr<LauncherSession> m_session;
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
    const QString firstGame = demoroutes::gamePage(1);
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
    EXPECT_TRUE(waitFor([&] {
        since = requestLines().mid(requestsBefore);
        const qsizetype page = since.lastIndexOf(pageLoaded);
        return page >= 0 &&
               since.indexOf(QStringLiteral("GET ") + demoroutes::kPing + QStringLiteral(" 200"),
                             page) > page;
    })) << requestLines().join(u'\n').toStdString();
    for (const QString& request : std::as_const(since)) {
        if (request.startsWith(QStringLiteral("GET ") + firstGame + u' ') ||
            request.startsWith(QStringLiteral("GET ") + demoroutes::kPing + u' ')) {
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
    ASSERT_NE(chooseServer(fresh, 3, demoroutes::gamePage(2), mark), 0U);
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
    const testsupport::ProcessResult windows = testsupport::runCommand(
        QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), QStringLiteral(u"Quorvel登录器")});
    EXPECT_TRUE(windows.output.trimmed().isEmpty()) << windows.output.toStdString();
    shoot(QStringLiteral("after-exit"));
}

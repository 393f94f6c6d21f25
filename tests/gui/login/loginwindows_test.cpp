// The two login windows in this process, on a real demo platform whose
// version check the test holds and releases: the order of the marker and
// the update check, of the installation, the check and the page, and of the
// session's end and the page's first request, the marker's spelling,
// minimising, and the quit confirmation answered with real keys.
#include "browser/browserview.h"
#include "browser/sessioncookies.h"
#include "browser/webprofile.h"
#include "login/logindialog.h"
#include "login/loginpage.h"
#include "login/serverselectionwindow.h"
#include "update/updatecheck.h"
#include "widgets/imagebutton.h"

#include "support/demoplatform.h"
#include "support/logcapture.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include "support/desktop/xdotool.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>

using namespace launcher;
using testsupport::waitFor;

namespace {

class LoginWindowsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_profile = new WebProfile(testsupport::makeTemporaryFolder(QStringLiteral("web")));
    }
    static void TearDownTestSuite() { delete s_profile; }

    void SetUp() override
    {
        m_platform =
            std::make_unique<DemoPlatform>(QStringList{QStringLiteral("--hold-version-check")});
        ASSERT_TRUE(m_platform->isListening());
        ASSERT_TRUE(xdo::moveTo(QPoint(5, 1000)));
    }

    LoginSetup setup(const QString& loginPath)
    {
        LoginSetup result;
        result.loginUrl = QUrl(m_platform->url(loginPath));
        result.profile = s_profile;
        result.startUpdateCheck = [this](QObject* parent) {
            UpdateSettings settings;
            settings.baseUrl = m_updateBase.isEmpty() ? m_platform->baseUrl() : m_updateBase;
            settings.checkPage = QStringLiteral("getClientVersion.php?p=tivrun&g=qnbx&v=");
            settings.selfPath = QStringLiteral(LAUNCHER_EXE);
            settings.productCode = QStringLiteral("qnbx");
            settings.endProcess = [](int) {};
            return runUpdateCheck(settings, parent);
        };
        result.installation = [this] { ++m_installations; };
        result.endProcess = [this](int code) { m_exitCodes.append(code); };
        return result;
    }

    void releaseCheck() { m_platform->get(demoroutes::kReleaseVersionCheck); }

    static WebProfile* s_profile;
    std::unique_ptr<DemoPlatform> m_platform;
    // Where the version check goes when not to the platform.
    QString m_updateBase;
    int m_installations = 0;
    QList<int> m_exitCodes;
};

WebProfile* LoginWindowsTest::s_profile = nullptr;

// Answers the question box that the next modal run opens with a real key.
void answerNextBoxWith(const QString& key)
{
    QTimer::singleShot(0, [key] {
        waitFor([] {
            QWidget* box = QApplication::activeModalWidget();
            return box && box->windowHandle() && box->windowHandle()->isExposed() &&
                   QGuiApplication::focusWindow() == box->windowHandle();
        });
        xdo::key(key);
    });
}

} // namespace

TEST_F(LoginWindowsTest, MarkerSeenBeforeTheCheckEndsTheWindowOnlyAfterIt)
{
    // A login address that is itself a game address: no load ever completes.
    ServerSelectionWindow window(setup(demoroutes::gamePage(1)));
    QString seen;
    QObject::connect(window.loginDialog()->page(), &LoginPage::gameAddressSeen,
                     [&](const QString& address) { seen = address; });
    ASSERT_TRUE(waitFor([&] { return !seen.isEmpty(); }));
    ASSERT_TRUE(waitFor([&] {
        return m_platform->requestLog().lines.join(u'\n').contains(QStringLiteral("pending"));
    }));
    EXPECT_TRUE(window.gameAddress().isEmpty());
    EXPECT_FALSE(window.loginDialog()->updateCheckFinished());

    releaseCheck();
    ASSERT_TRUE(waitFor([&] { return !window.gameAddress().isEmpty(); }));
    EXPECT_EQ(window.gameAddress(), m_platform->url(demoroutes::gamePage(1)));
}

TEST_F(LoginWindowsTest, MarkerInCapitalsIsAnOrdinaryNavigation)
{
    releaseCheck();
    ServerSelectionWindow window(setup(QStringLiteral("/news")));
    LoginDialog* dialog = window.loginDialog();
    ASSERT_TRUE(waitFor([&] { return dialog->updateCheckFinished(); }));
    const QString capitals = m_platform->url(QStringLiteral("/PLAY_GAMECODE/1"));
    bool loaded = false;
    QObject::connect(dialog->page(), &LoginPage::loadCompleted, [&] { loaded = true; });
    QObject::connect(dialog->page(), &LoginPage::loadFailed, [&] { loaded = true; });
    dialog->page()->load(QUrl(capitals));
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    EXPECT_EQ(dialog->page()->latestAddress(), capitals);
    EXPECT_TRUE(window.gameAddress().isEmpty());
}

TEST_F(LoginWindowsTest, MinimiseTakesBothWindowsAndRestoreBringsBothBack)
{
    releaseCheck();
    ServerSelectionWindow window(setup(QStringLiteral("/news")));
    LoginDialog* dialog = window.loginDialog();
    window.show();
    dialog->alignToOwner();
    ASSERT_TRUE(waitFor([&] { return dialog->windowHandle()->isExposed(); }));
    EXPECT_EQ(dialog->pos(), window.pos() + LoginDialog::kOffset);

    ASSERT_TRUE(xdo::moveOnto(dialog->minimiseButton()));
    ASSERT_TRUE(xdo::click());
    ASSERT_TRUE(waitFor([&] { return window.isMinimized(); }));
    EXPECT_FALSE(dialog->isVisible());

    window.showNormal();
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }));
    EXPECT_EQ(dialog->pos(), window.pos() + LoginDialog::kOffset);
}

TEST_F(LoginWindowsTest, WindowCloseAsksAndOnlyOkEndsTheProcess)
{
    releaseCheck();
    ServerSelectionWindow window(setup(QStringLiteral("/news")));
    window.show();
    window.loginDialog()->alignToOwner();

    answerNextBoxWith(QStringLiteral("Escape"));
    window.close();
    EXPECT_TRUE(m_exitCodes.isEmpty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.loginDialog()->isVisible());
    EXPECT_FALSE(window.leftWith().has_value());

    answerNextBoxWith(QStringLiteral("Return"));
    window.loginDialog()->close();
    EXPECT_EQ(m_exitCodes, QList<int>{0});
    // The run is left, not the process ended: the owner's profile still
    // has its cookies to write.
    EXPECT_EQ(window.leftWith(), std::optional<int>(0));
    EXPECT_EQ(window.exec(), QString());
}

// The player sees the login page either way; the log tells a server that
// offered nothing from a check that could not be made.
TEST_F(LoginWindowsTest, TheLogTellsAFailedCheckFromNoOffer)
{
    struct Case
    {
        const char* name;
        QString updateBase;
        QString expected;
    };
    // Nothing listens on port 1 of loopback: the connection is refused.
    const Case cases[] = {
        {"no offer", QString(), QStringLiteral("no update offered")},
        {"refused", QStringLiteral("http://127.0.0.1:1"), QStringLiteral("update check failed: ")},
    };
    releaseCheck();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        m_updateBase = item.updateBase;
        const testsupport::LogCapture log("launcher.login");
        ServerSelectionWindow window(setup(QStringLiteral("/news")));
        ASSERT_TRUE(waitFor([&] { return window.loginDialog()->updateCheckFinished(); }));
        const QStringList lines = log.lines();
        const auto outcome = std::find_if(lines.begin(), lines.end(), [&](const QString& line) {
            return line.startsWith(QStringLiteral("update check failed:")) ||
                   line == QStringLiteral("no update offered");
        });
        ASSERT_NE(outcome, lines.end()) << log.all().toStdString();
        EXPECT_TRUE(outcome->startsWith(item.expected)) << outcome->toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("update check finished; showing the login page")))
            << log.all().toStdString();
    }
}

// The installation's file work runs beside the windows; the update check,
// which reads what it writes, and with it the page wait for its end.
TEST_F(LoginWindowsTest, TheCheckAndThePageWaitForTheInstallationOnAWorker)
{
    releaseCheck();
    LoginSetup loginSetup = setup(QStringLiteral("/news"));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> installing = false;
    std::atomic<bool> onWindowsThread = false;
    loginSetup.installation = [&, released] {
        onWindowsThread = QThread::currentThread() == qApp->thread();
        installing = true;
        released.wait();
    };
    int checks = 0;
    const auto startCheck = loginSetup.startUpdateCheck;
    loginSetup.startUpdateCheck = [&checks, startCheck](QObject* parent) {
        ++checks;
        return startCheck(parent);
    };
    ServerSelectionWindow window(loginSetup);
    LoginDialog* dialog = window.loginDialog();
    bool loaded = false;
    QObject::connect(dialog->page(), &LoginPage::loadCompleted, [&] { loaded = true; });
    bool releasedOnce = false;
    const auto releaseInstallation = [&] {
        if (!std::exchange(releasedOnce, true))
            release.set_value();
    };
    QTimer::singleShot(0, &window, [&] {
        EXPECT_TRUE(waitFor([&] { return loaded && installing; }));
        EXPECT_FALSE(onWindowsThread);
        EXPECT_EQ(checks, 0);
        EXPECT_FALSE(window.installationFinished());
        EXPECT_FALSE(dialog->updateCheckFinished());
        EXPECT_FALSE(dialog->view()->isVisible());

        releaseInstallation();
        EXPECT_TRUE(waitFor([&] { return dialog->updateCheckFinished(); }));
        EXPECT_TRUE(window.installationFinished());
        EXPECT_EQ(checks, 1);
        EXPECT_TRUE(dialog->view()->isVisible());
        window.leave(0);
    });
    EXPECT_EQ(window.exec(), QString());
    releaseInstallation();
}

// The windows are built while the store ends the session, and the page's
// first request goes out only after that.
TEST_F(LoginWindowsTest, ThePageAsksForTheLoginOnlyOnceTheSessionHasEnded)
{
    releaseCheck();
    SessionCookies sessionEnd(s_profile);
    LoginSetup loginSetup = setup(QStringLiteral("/news"));
    loginSetup.sessionEnd = &sessionEnd;
    ServerSelectionWindow window(loginSetup);
    LoginDialog* dialog = window.loginDialog();
    EXPECT_FALSE(dialog->loadRequested());

    bool endedWhenAsked = false;
    QObject::connect(dialog, &LoginDialog::pageLoadRequested,
                     [&] { endedWhenAsked = sessionEnd.result().has_value(); });
    sessionEnd.startEnding();
    ASSERT_TRUE(waitFor([&] { return dialog->loadRequested(); }));
    EXPECT_TRUE(endedWhenAsked);
    EXPECT_TRUE(*sessionEnd.result()) << sessionEnd.result()->errorText().toStdString();
    EXPECT_TRUE(waitFor([&] {
        return m_platform->requestLog().lines.join(u'\n').contains(QStringLiteral("/news"));
    }));
}

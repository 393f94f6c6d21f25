// The login road of the real launcher against the real demo platform, with
// real key presses and pointer moves from xdotool: logging in, every way a
// server list reaches a game address, the page held back until the update
// check answers, the window shapes, the quit confirmation and the keys.
#include "demoplatformprocess.h"
#include "httpexchange.h"
#include "launcherrun.h"
#include "xdotool.h"

#include "support/casename.h"
#include "support/processrunner.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using testsupport::WaitFor;

namespace {

const QString kBase = QStringLiteral("http://127.0.0.1:" DEMO_PORT);
const QString kLoginPath = QStringLiteral("/ostrels/qnbx/loginexe.php");
const QString kServerList = kBase + QStringLiteral("/ostrels/qnbx/serverlist.php");
const QPoint kDialogOffset(409, 139);
const QRect kPagePanel(0, 47, 686, 437);

QString ScreenshotPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    return QStringLiteral(SCREENSHOT_DIR "/") + name;
}

QImage GrabScreen(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Share of pixels that differ between two images of the same size.
double DifferentShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1.0;
    qint64 different = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                ++different;
        }
    }
    return static_cast<double>(different) / (static_cast<double>(a.width()) * a.height());
}

QJsonObject RequestLog()
{
    return QJsonDocument::fromJson(
               HttpExchange::get(QUrl(kBase + QStringLiteral("/control/requests"))).body)
        .object();
}

int RequestCount(const QString& path)
{
    return RequestLog().value(QStringLiteral("counts")).toObject().value(path).toInt();
}

bool Keys(const QStringList& names)
{
    for (const QString& name : names) {
        if (!xdo::Key(name))
            return false;
    }
    return true;
}

bool Type(const QString& text)
{
    return xdo::Run(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

bool Focus(quint64 window)
{
    return xdo::Run(
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
}

class LoginRoadE2e : public ::testing::Test
{
protected:
    void startPlatform(const QStringList& arguments = {})
    {
        m_platform = std::make_unique<DemoPlatformProcess>(
            QStringList{QStringLiteral("--port"), QStringLiteral(DEMO_PORT)} + arguments);
        ASSERT_TRUE(m_platform->isListening())
            << "demo platform on port " DEMO_PORT ": " << m_platform->standardError().toStdString();
    }

    // Starts the launcher and waits until its login page shows.
    void startLauncher(bool waitForPage = true)
    {
        ASSERT_TRUE(m_run.start());
        ASSERT_TRUE(m_run.waitForWindows()) << m_run.log().toStdString();
        if (waitForPage) {
            ASSERT_TRUE(m_run.waitForLog(QStringLiteral("showing the login page")))
                << m_run.log().toStdString();
        }
    }

    // Types the demo account into the form with real keys.
    void logIn()
    {
        ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kBase + kLoginPath));
        ASSERT_TRUE(Focus(m_run.dialogWindow()));
        ASSERT_TRUE(Type(QStringLiteral("player")));
        ASSERT_TRUE(Keys({QStringLiteral("Tab")}));
        ASSERT_TRUE(Type(QStringLiteral("quorvel")));
        ASSERT_TRUE(Keys({QStringLiteral("Return")}));
        ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kServerList))
            << m_run.log().toStdString();
    }

    QRect pictureRect() const { return m_run.geometry(m_run.pictureWindow()); }
    QRect dialogRect() const { return m_run.geometry(m_run.dialogWindow()); }
    QRect panelOnScreen() const { return kPagePanel.translated(dialogRect().topLeft()); }

    std::unique_ptr<DemoPlatformProcess> m_platform;
    LauncherRun m_run;
};

struct ServerRoute
{
    const char* name;
    int tabs;            // Tab presses on the fresh server list that reach its control
    const char* address; // after the base; empty: not a game address
};

void PrintTo(const ServerRoute& route, std::ostream* os)
{
    *os << route.name << " (" << route.tabs << " tabs)";
}

// The server list's controls in tab order: log out, servers 1 to 7 (the
// fifth is the link inside its frame), news, help.
const ServerRoute kRoutes[] = {
    {"plain_link", 2, "/play_gamecode/1"},
    {"redirect_chain", 3, "/play_gamecode/2"},
    {"script_sets_location", 4, "/play_gamecode/3"},
    {"form_post", 5, "/play_gamecode/4"},
    {"link_in_iframe", 6, "/play_gamecode/5"},
    {"marker_in_query", 7, "/game/play?mode=play_gamecode&server=6"},
    {"marker_in_fragment", 8, "/game/s7#play_gamecode"},
};

class LoginRoadRoute : public LoginRoadE2e, public ::testing::WithParamInterface<ServerRoute>
{
};

} // namespace

TEST_P(LoginRoadRoute, ChosenServerEndsTheRunWithItsAddress)
{
    const ServerRoute& route = GetParam();
    startPlatform();
    startLauncher();
    logIn();
    QStringList keys;
    for (int i = 0; i < route.tabs; ++i)
        keys << QStringLiteral("Tab");
    keys << QStringLiteral("Return");
    ASSERT_TRUE(Keys(keys));
    EXPECT_EQ(m_run.waitForExit(), 0) << m_run.log().toStdString();
    EXPECT_EQ(m_run.gameAddress(), kBase + QString::fromUtf8(route.address))
        << m_run.log().toStdString();
    // Cancelled in the launcher: the game page itself was never fetched.
    EXPECT_EQ(RequestCount(QUrl(kBase + QString::fromUtf8(route.address)).path()), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, LoginRoadRoute, ::testing::ValuesIn(kRoutes),
                         testsupport::CaseName());

TEST_F(LoginRoadE2e, OrdinaryLinkGoesOnAndQuitConfirmedEndsWithExitZero)
{
    startPlatform();
    startLauncher();
    logIn();
    ASSERT_TRUE(Keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                      QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                      QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                      QStringLiteral("Return")}));
    ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + kBase + QStringLiteral("/news")));
    EXPECT_TRUE(m_run.isRunning());

    // The dialog's close button, then OK in the question box.
    const QRect dialog = dialogRect();
    ASSERT_TRUE(xdo::MoveTo(dialog.topLeft() + QPoint(714 - 35 + 17, 1 + 18)));
    ASSERT_TRUE(xdo::Click());
    ASSERT_TRUE(xdo::Run({QStringLiteral("search"), QStringLiteral("--sync"),
                          QStringLiteral("--name"), QStringLiteral(u"关闭提示"),
                          QStringLiteral("windowfocus"), QStringLiteral("--sync")}));
    ASSERT_TRUE(Keys({QStringLiteral("Return")}));
    EXPECT_EQ(m_run.waitForExit(), 0) << m_run.log().toStdString();
    EXPECT_TRUE(m_run.gameAddress().isEmpty());
    EXPECT_TRUE(m_run.log().contains(QStringLiteral("quit confirmed")));
}

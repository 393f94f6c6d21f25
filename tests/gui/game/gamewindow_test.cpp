// The game window in a real X session (a window manager with a dock that
// reserves a strip and hosts the tray), on the demo platform's game page,
// driven by real clicks and keys from xdotool.
#include "gamewindowfixture.h"

#include "game/busyoverlay.h"
#include "game/cachecleaner.h"
#include "game/gametrayicon.h"

#include "support/casename.h"
#include "support/desktop/x11peerprocess.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSystemTrayIcon>

#include <X11/keysym.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

TEST_F(GameWindowTest, OpensMaximisedToTheWorkAreaWithTheViewBelowTheBand)
{
    openWindow();
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(workArea.height(), QGuiApplication::primaryScreen()->geometry().height());
    EXPECT_TRUE(waitFor([&] { return m_window->frameGeometry() == workArea; }))
        << m_window->frameGeometry().width() << "x" << m_window->frameGeometry().height();
    EXPECT_EQ(viewRect(), QRect(0, 30, workArea.width(), workArea.height() - 30));
    EXPECT_TRUE(m_window->isMaximizedLayout());
    EXPECT_FALSE(m_window->button(Button::Maximize)->isVisible());
    EXPECT_TRUE(m_window->button(Button::Restore)->isVisible());
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral(u"Quorvel登录器"));
    EXPECT_TRUE(m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The band's buttons from the right edge, as the player sees them.
    EXPECT_EQ(m_window->button(Button::Exit)->geometry(), QRect(workArea.width() - 28, 3, 28, 26));
    EXPECT_EQ(m_window->button(Button::Reselect)->geometry(),
              QRect(workArea.width() - 531, 3, 59, 24));
    EXPECT_EQ(m_window->button(Button::FullScreen)->tooltipText(),
              QStringLiteral(u"全屏/取消全屏（快捷键F11）"));
    saveScreenshot(QStringLiteral("game-maximised.png"));
}

// The window readied while the server list shows: nothing of it reaches the
// screen, the tray or the keyboard until the address comes, and then the
// view it readied shows the game. The address may also come before the
// preparation has finished.
struct Preparation
{
    const char* name;
    bool waitsUntilPrepared;
};

void PrintTo(const Preparation& preparation, std::ostream* os)
{
    *os << preparation.name;
}

class PreparedWindowTest : public GameWindowTest, public ::testing::WithParamInterface<Preparation>
{
protected:
    // The refresh key is held while the window is in front; another client
    // can take it only while nobody holds it. Empty when the client did
    // not answer.
    static std::optional<bool> refreshKeyIsFree()
    {
        X11PeerProcess grabber(
            {QStringLiteral("grab"), QString::number(XK_F5), QStringLiteral("none")});
        std::optional<bool> free;
        waitFor([&] {
            for (const QString& line : grabber.lines()) {
                if (line.startsWith(QStringLiteral("grabbed")))
                    free = true;
                else if (line.startsWith(QStringLiteral("refused")))
                    free = false;
            }
            return free.has_value();
        });
        grabber.kill();
        return free;
    }

    static bool mappedOnScreen(const QWidget& window)
    {
        return xdo::visibleWindows(
                   {QStringLiteral("--pid"), QString::number(QCoreApplication::applicationPid())})
            .contains(window.winId());
    }
};

TEST_P(PreparedWindowTest, ShowsTheGameInTheViewItReadiedOnlyOnceTheAddressComes)
{
    m_hotKeys = GlobalHotKeys::create();
    m_messages = WindowMessages::create();
    makeWindow();
    // A secondary game window attaches to the id the window had from the start.
    const WId native = m_window->internalWinId();
    ASSERT_NE(native, 0U);
    int preparedSignals = 0;
    QObject::connect(m_window.get(), &GameWindow::prepared, [&] { ++preparedSignals; });
    const GameView* readied = m_window->view();
    m_window->prepare();
    if (GetParam().waitsUntilPrepared) {
        ASSERT_TRUE(waitFor([&] { return m_window->isPrepared(); }));
        EXPECT_EQ(preparedSignals, 1);
        EXPECT_TRUE(m_window->testAttribute(Qt::WA_WState_Created)) << "no native window";
        EXPECT_FALSE(m_window->isVisible());
        EXPECT_FALSE(m_window->windowHandle()->isExposed());
        EXPECT_FALSE(mappedOnScreen(*m_window));
        EXPECT_EQ(m_window->view()->url(), QUrl(QStringLiteral("about:blank")));
        EXPECT_FALSE(m_window->trayIcon()->isShown());
        EXPECT_EQ(refreshKeyIsFree(), std::optional<bool>(true));
        // Once only.
        m_window->prepare();
        EXPECT_FALSE(m_window->isVisible());
    }

    showWindow();
    EXPECT_EQ(m_window->internalWinId(), native);
    EXPECT_EQ(m_window->view(), readied);
    EXPECT_EQ(m_loaded, QList<QUrl>{QUrl(s_platform->url(demoroutes::gamePage(1)))});
    EXPECT_TRUE(m_window->isPrepared());
    EXPECT_EQ(preparedSignals, 1);
    EXPECT_TRUE(mappedOnScreen(*m_window));
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(waitFor([&] { return m_window->frameGeometry() == workArea; }));
    EXPECT_EQ(viewRect(), QRect(0, 30, workArea.width(), workArea.height() - 30));
    EXPECT_TRUE(m_window->isMaximizedLayout());
    EXPECT_TRUE(m_window->button(Button::Restore)->isVisible());
    EXPECT_FALSE(m_window->button(Button::Maximize)->isVisible());
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral(u"Quorvel登录器"));
    EXPECT_TRUE(m_window->trayIcon()->isShown());
    ASSERT_TRUE(waitFor([&] { return m_window->isActiveWindow(); }));
    EXPECT_EQ(refreshKeyIsFree(), std::optional<bool>(false));
}

const Preparation kPreparations[] = {
    {"prepared_first", true},
    {"address_during_preparation", false},
};

INSTANTIATE_TEST_SUITE_P(Preparations, PreparedWindowTest, ::testing::ValuesIn(kPreparations),
                         testsupport::CaseName());

TEST_F(GameWindowTest, ButtonsAndTheBandMoveBetweenTheStates)
{
    openWindow();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    QRect restored(QPoint(), GameWindow::kRestoredSize);
    restored.moveCenter(screen.center());

    ASSERT_TRUE(clickButton(Button::Restore));
    ASSERT_TRUE(waitFor([&] { return m_window->frameGeometry() == restored; }));
    EXPECT_EQ(viewRect(), QRect(0, 30, 1000, 670));
    EXPECT_FALSE(m_window->isMaximizedLayout());
    EXPECT_TRUE(m_window->button(Button::Maximize)->isVisible());
    EXPECT_FALSE(m_window->button(Button::Restore)->isVisible());
    saveScreenshot(QStringLiteral("game-restored.png"));

    // A press on the band drags the restored window.
    ASSERT_TRUE(xdo::moveTo(bandPoint()));
    ASSERT_TRUE(xdo::run({QStringLiteral("mousedown"), QStringLiteral("1")}));
    const QPoint start = bandPoint();
    for (int step = 1; step <= 6; ++step)
        ASSERT_TRUE(xdo::moveTo(start + QPoint(10 * step, 6 * step)));
    ASSERT_TRUE(xdo::run({QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(waitFor([&] { return m_window->frameGeometry().topLeft() != restored.topLeft(); }));
    const QRect dragged = m_window->frameGeometry();
    EXPECT_EQ(dragged.size(), restored.size());

    // Double-clicks on the band toggle maximised and restored.
    ASSERT_TRUE(xdo::moveTo(bandPoint()));
    ASSERT_TRUE(xdo::click(2));
    ASSERT_TRUE(waitFor([&] { return m_window->frameGeometry() == workArea; }));
    EXPECT_TRUE(m_window->isMaximizedLayout());
    ASSERT_TRUE(xdo::moveTo(bandPoint()));
    ASSERT_TRUE(xdo::click(2));
    ASSERT_TRUE(waitFor([&] { return m_window->frameGeometry() == dragged; }));
    EXPECT_FALSE(m_window->isMaximizedLayout());

    // A press on the band of the maximised window does not move it.
    ASSERT_TRUE(clickButton(Button::Maximize));
    ASSERT_TRUE(waitFor([&] { return m_window->frameGeometry() == workArea; }));
    ASSERT_TRUE(xdo::moveTo(bandPoint()));
    ASSERT_TRUE(xdo::run({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(xdo::moveTo(bandPoint() + QPoint(60, 40)));
    ASSERT_TRUE(xdo::run({QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_EQ(m_window->frameGeometry(), workArea);

    // Full screen covers the dock; Enter and Escape do not leave it.
    ASSERT_TRUE(clickButton(Button::FullScreen));
    ASSERT_TRUE(waitFor([&] { return m_window->frameGeometry() == screen; }));
    EXPECT_TRUE(m_window->isFullScreenLayout());
    EXPECT_EQ(viewRect(), QRect(0, 30, screen.width(), screen.height() - 30));
    for (Button which : TitleBand::kButtons)
        EXPECT_FALSE(m_window->button(which)->isVisible());
    saveScreenshot(QStringLiteral("game-full-screen.png"));
    ASSERT_TRUE(xdo::moveTo(m_window->mapToGlobal(QPoint(300, 300))));
    ASSERT_TRUE(xdo::click());
    ASSERT_TRUE(xdo::key(QStringLiteral("Escape")));
    ASSERT_TRUE(xdo::key(QStringLiteral("Return")));
    EXPECT_TRUE(m_window->isFullScreenLayout());
    EXPECT_EQ(m_window->frameGeometry(), screen);
    EXPECT_EQ(m_ended, 0);

    // The full-screen hot key's slot leaves it for the work area.
    m_window->toggleFullScreen();
    ASSERT_TRUE(waitFor([&] { return m_window->frameGeometry() == workArea; }));
    EXPECT_FALSE(m_window->isFullScreenLayout());
    EXPECT_TRUE(m_window->button(Button::Restore)->isVisible());
    EXPECT_FALSE(m_window->button(Button::Maximize)->isVisible());
}

TEST_F(GameWindowTest, MinimiseButtonMinimisesAndRemembersIt)
{
    openWindow();
    ASSERT_TRUE(clickButton(Button::Minimize));
    ASSERT_TRUE(waitFor([&] { return m_window->isMinimized(); }));
    EXPECT_TRUE(m_window->isMinimizedByButton());
    saveScreenshot(QStringLiteral("game-minimised.png"));

    // Restoring from the task bar (and the 10 ms refit that follows) is not
    // checked here: openbox under Xvfb did not restore the window for any
    // request xdotool can send.
}

TEST_F(GameWindowTest, HiddenWindowComesBackFromTheTrayAndItsMenu)
{
    openWindow();
    GameTrayIcon* tray = m_window->trayIcon();
    ASSERT_TRUE(tray->isShown());
    ASSERT_TRUE(waitFor([&] { return tray->iconGeometry().isValid(); })) << "no icon in the tray";

    ASSERT_TRUE(clickButton(Button::Hide));
    ASSERT_TRUE(waitFor([&] { return !m_window->isVisible(); }));
    saveScreenshot(QStringLiteral("game-hidden.png"));
    ASSERT_TRUE(xdo::moveTo(tray->iconGeometry().center()));
    ASSERT_TRUE(xdo::click());
    ASSERT_TRUE(waitFor([&] { return m_window->isVisible(); }));

    // The menu opens on a right press; its first item hides and shows.
    QMenu* menu = tray->menu();
    const auto chooseFromMenu = [&](int index) {
        if (!menu->isVisible() && (!xdo::moveTo(tray->iconGeometry().center()) ||
                                   !xdo::run({QStringLiteral("click"), QStringLiteral("3")}) ||
                                   !waitFor([&] { return menu->isVisible(); })))
            return false;
        const QRect item = menu->actionGeometry(menu->actions().at(index));
        return xdo::moveTo(menu->mapToGlobal(item.center())) && xdo::click() &&
               waitFor([&] { return !menu->isVisible(); });
    };
    ASSERT_TRUE(xdo::moveTo(tray->iconGeometry().center()));
    ASSERT_TRUE(xdo::run({QStringLiteral("click"), QStringLiteral("3")}));
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral(u"隐藏/显示(F10)"));
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral(u"清理缓存"));
    EXPECT_EQ(menu->actions().at(2)->text(), QStringLiteral(u"退出"));
    saveScreenshot(QStringLiteral("game-tray-menu.png"));
    menu->grab().save(screenshotPath(QStringLiteral("game-tray-menu-popup.png")));

    ASSERT_TRUE(chooseFromMenu(0));
    ASSERT_TRUE(waitFor([&] { return !m_window->isVisible(); }));
    ASSERT_TRUE(chooseFromMenu(0));
    ASSERT_TRUE(waitFor([&] { return m_window->isVisible(); }));

    ASSERT_TRUE(chooseFromMenu(1));
    EXPECT_TRUE(waitFor([&] { return m_window->overlay()->isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return !m_window->cacheCleaner()->isRunning(); }));

    // Exit from the menu asks first; Cancel keeps everything.
    answerNextQuestion(QStringLiteral("Escape"));
    ASSERT_TRUE(chooseFromMenu(2));
    ASSERT_TRUE(questionAnswered());
    EXPECT_EQ(m_questionTitle, QStringLiteral(u"关闭提示"));
    EXPECT_EQ(m_ended, 0);
    EXPECT_TRUE(tray->isShown());
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(GameWindowTest, ExitAsksFirstAndRemovesTheTrayIconAtOnce)
{
    openWindow();
    answerNextQuestion(QStringLiteral("Escape"));
    ASSERT_TRUE(clickButton(Button::Exit));
    ASSERT_TRUE(questionAnswered());
    EXPECT_EQ(m_questionTitle, QStringLiteral(u"关闭提示"));
    EXPECT_EQ(m_ended, 0);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_window->trayIcon()->isShown());

    answerNextQuestion(QStringLiteral("Return"));
    ASSERT_TRUE(clickButton(Button::Exit));
    ASSERT_TRUE(questionAnswered());
    EXPECT_EQ(m_ended, 1);
    EXPECT_FALSE(m_window->trayIcon()->isShown());
    EXPECT_TRUE(m_starter.starts.isEmpty());
}

TEST_F(GameWindowTest, DeclinedWindowManagerCloseLeavesFullScreen)
{
    openWindow();
    m_window->enterFullScreen();
    ASSERT_TRUE(waitFor(
        [&] { return m_window->frameGeometry() == QGuiApplication::primaryScreen()->geometry(); }));
    answerNextQuestion(QStringLiteral("Escape"));
    // The window manager's close (openbox binds it to Alt+F4).
    ASSERT_TRUE(xdo::run({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                          QString::number(m_window->windowHandle()->winId())}));
    ASSERT_TRUE(xdo::key(QStringLiteral("alt+F4")));
    ASSERT_TRUE(questionAnswered());
    EXPECT_EQ(m_ended, 0);
    EXPECT_FALSE(m_window->isFullScreenLayout());
    EXPECT_TRUE(waitFor([&] {
        return m_window->frameGeometry() == QGuiApplication::primaryScreen()->availableGeometry();
    }));
}

namespace {

bool stackedAbove(quint64 upper, quint64 lower)
{
    const QList<quint64> order = DesktopSession::stackingOrder();
    return order.contains(lower) && order.indexOf(upper) > order.indexOf(lower);
}

bool hasFullScreenState(quint64 window)
{
    return DesktopSession::windowStates(window).contains(
        QStringLiteral("_NET_WM_STATE_FULLSCREEN"));
}

bool activate(quint64 window)
{
    return xdo::run(
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}

} // namespace

TEST_F(GameWindowTest, FullScreenCoversADockThatKeepsAboveWhileTheGameIsInFront)
{
    openWindow();
    ASSERT_TRUE(DesktopSession::keepDockAbove()) << s_desktop->describe();
    const quint64 dock = DesktopSession::dockWindow();
    const quint64 game = m_window->winId();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Outside full screen the dock stays above the game in front.
    ASSERT_TRUE(activate(game));
    ASSERT_TRUE(waitFor([&] { return stackedAbove(dock, game); }));

    ASSERT_TRUE(clickButton(Button::FullScreen));
    EXPECT_TRUE(waitFor([&] {
        return hasFullScreenState(game) && xdo::geometry(game) == screen &&
               stackedAbove(game, dock);
    })) << DesktopSession::windowStates(game).join(u' ').toStdString();
    saveScreenshot(QStringLiteral("game-full-screen-over-dock.png"));

    // The window manager keeps full screen over the dock only while the game
    // has the focus: another application in front brings the dock back over
    // it, and going back to the game covers the dock again.
    PeerWindow other;
    ASSERT_NE(other.id, 0U);
    EXPECT_TRUE(waitFor([&] { return stackedAbove(dock, game); }));
    EXPECT_TRUE(hasFullScreenState(game));
    ASSERT_TRUE(activate(game));
    EXPECT_TRUE(waitFor([&] { return stackedAbove(game, dock) && stackedAbove(game, other.id); }));
    EXPECT_TRUE(m_window->isFullScreenLayout());
}

// Every way through or out of full screen, each from full screen entered
// in the maximised layout: the window manager's state goes with the full
// screen layout, and the geometry is the one the layout gives.
TEST_F(GameWindowTest, WindowManagersStateFollowsTheLayoutOutOfFullScreen)
{
    openWindow();
    const quint64 game = m_window->winId();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    QRect restored(QPoint(), GameWindow::kRestoredSize);
    restored.moveCenter(screen.center());
    struct Way
    {
        const char* name;
        std::function<bool()> take;
        bool fullScreen;
        QRect geometry;
    };
    const std::vector<Way> ways = {
        {"FullScreenKey",
         [&] {
             m_window->toggleFullScreen();
             return true;
         },
         false, workArea},
        {"BossKeyHidesAndShows",
         [&] {
             // Gone from the screen, as the player sees it before the
             // second press.
             m_window->toggleBossKey();
             if (!waitFor([&] { return !DesktopSession::stackingOrder().contains(game); }))
                 return false;
             m_window->toggleBossKey();
             return waitFor([&] { return m_window->windowHandle()->isExposed(); });
         },
         true, screen},
        // The zoomed branch: the restored place, the full-screen mark kept.
        {"DoubleClickOnTheTopStrip", [&] { return xdo::moveTo(bandPoint()) && xdo::click(2); },
         false, restored},
        // Back from the task bar the work area is applied again.
        {"MinimiseAndBackFromTheTaskBar",
         [&] {
             m_window->minimize();
             return waitFor([&] { return m_window->isMinimized(); }) && activate(game);
         },
         false, workArea},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        m_window->maximize();
        m_window->enterFullScreen();
        ASSERT_TRUE(waitFor([&] {
            return hasFullScreenState(game) && xdo::geometry(game) == screen;
        })) << DesktopSession::windowStates(game).join(u' ').toStdString();
        ASSERT_TRUE(way.take());
        EXPECT_TRUE(waitFor([&] {
            return hasFullScreenState(game) == way.fullScreen &&
                   xdo::geometry(game) == way.geometry && m_window->frameGeometry() == way.geometry;
        })) << DesktopSession::windowStates(game).join(u' ').toStdString()
            << " at " << xdo::geometry(game).x() << "," << xdo::geometry(game).y() << " "
            << xdo::geometry(game).width() << "x" << xdo::geometry(game).height();
    }
}

TEST_F(GameWindowTest, ReselectionStartsAFreshLauncherAndEnds)
{
    openWindow();
    answerNextQuestion(QStringLiteral("Escape"));
    ASSERT_TRUE(clickButton(Button::Reselect));
    ASSERT_TRUE(questionAnswered());
    EXPECT_EQ(m_questionTitle, QStringLiteral(u"选服"));
    EXPECT_TRUE(m_starter.starts.isEmpty());
    EXPECT_EQ(m_ended, 0);

    answerNextQuestion(QStringLiteral("Return"));
    ASSERT_TRUE(clickButton(Button::Reselect));
    ASSERT_TRUE(questionAnswered());
    ASSERT_EQ(m_starter.starts.size(), 1);
    EXPECT_EQ(m_starter.starts[0].first, QStringLiteral("/opt/launcher/quorvel-launcher"));
    EXPECT_EQ(m_starter.starts[0].second, QString());
    EXPECT_EQ(m_ended, 1);
    EXPECT_FALSE(m_window->isVisible());
}

// A fresh launcher that cannot start (a program file without the right to
// run it) leaves the player in the game, told why, instead of with no window.
TEST_F(GameWindowTest, FailedReselectionStartKeepsTheGameWindow)
{
    const QString notRunnable =
        testsupport::makeTemporaryFolder(QStringLiteral("reselect")) + QStringLiteral("/launcher");
    QFile file(notRunnable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n") > 0);
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    m_starterInUse = &ProcessStarter::system();
    m_executable = notRunnable;
    openWindow();
    const QRect before = m_window->frameGeometry();
    LogCapture log("launcher.game");

    // Both boxes run inside the click: the question, then, with the window
    // shown again, the notice. Each gets a real Return.
    QStringList titles;
    bool shownAtNotice = false;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        if (titles.size() == 2 || (titles.size() == 1 && !m_window->isVisible()))
            return;
        if (titles.size() == 1)
            shownAtNotice = true;
        titles.append(box->windowTitle());
        xdo::run({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                  QString::number(box->winId())});
        xdo::key(QStringLiteral("Return"));
    });
    answering.start(50);
    ASSERT_TRUE(clickButton(Button::Reselect));
    ASSERT_TRUE(waitFor([&] {
        return titles.size() == 2 && QApplication::activeModalWidget() == nullptr;
    })) << titles.join(u',').toStdString();
    EXPECT_EQ(titles, QStringList({QStringLiteral(u"选服"), QStringLiteral(u"选服")}));
    EXPECT_TRUE(shownAtNotice);

    EXPECT_EQ(m_ended, 0);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(waitFor([&] { return m_window->frameGeometry() == before; }));
    EXPECT_TRUE(m_window->trayIcon()->isShown());
    EXPECT_TRUE(m_window->isMaximizedLayout());
    EXPECT_EQ(log.count(QStringLiteral("server re-selection: starting a fresh launcher")), 1);
    EXPECT_TRUE(log.all().contains(QStringLiteral("cannot start a fresh launcher:")))
        << log.all().toStdString();
}

TEST_F(GameWindowTest, RightButtonNeverReachesThePageOtherInputDoes)
{
    openWindow();
    const auto clickCanvas = [&](const QString& button, int repeat) {
        const QPoint canvas = m_window->view()->mapToGlobal(QPoint(200, 200));
        return xdo::moveTo(canvas) && xdo::run({QStringLiteral("click"), QStringLiteral("--repeat"),
                                                QString::number(repeat), QStringLiteral("--delay"),
                                                QStringLiteral("60"), button});
    };
    const auto countsAfterLeftClick = [&] {
        // The left click is the fence: once the page saw it, it saw
        // everything sent before.
        const int before = pageMouseCounts().value(QStringLiteral("mouseup/0")).toInt();
        EXPECT_TRUE(clickCanvas(QStringLiteral("1"), 1));
        EXPECT_TRUE(waitFor([&] {
            return pageMouseCounts().value(QStringLiteral("mouseup/0")).toInt() == before + 1;
        }));
        return pageMouseCounts();
    };

    ASSERT_TRUE(clickCanvas(QStringLiteral("3"), 1));
    ASSERT_TRUE(clickCanvas(QStringLiteral("3"), 2));
    QJsonObject counts = countsAfterLeftClick();
    EXPECT_EQ(counts.value(QStringLiteral("mousedown/0")).toInt(), 1);
    for (const QString& key : counts.keys())
        EXPECT_FALSE(key.endsWith(QStringLiteral("/2"))) << key.toStdString();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // A cross-site page gets a new input widget in the view: still filtered.
    logIn(QStringLiteral("localhost"));
    QUrl other(s_platform->url(demoroutes::gamePage(2)));
    other.setHost(QStringLiteral("localhost"));
    m_window->view()->load(other);
    ASSERT_TRUE(waitFor([&] { return m_loaded.size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return connectionState() == QStringLiteral("connected"); }));
    ASSERT_TRUE(clickCanvas(QStringLiteral("3"), 2));
    counts = countsAfterLeftClick();
    for (const QString& key : counts.keys())
        EXPECT_FALSE(key.endsWith(QStringLiteral("/2"))) << key.toStdString();
}

struct LinkClick
{
    const char* name;
    const char* setup;    // script run in the page first; empty: none
    const char* position; // script giving the point to click, in the view
    const char* report;   // the expected line
};

void PrintTo(const LinkClick& click, std::ostream* os)
{
    *os << click.name;
}

const char kElementCentre[] = "(function (e) { const r = e.getBoundingClientRect();"
                              " return [r.left + r.width / 2, r.top + r.height / 2]; })";

// The link in the game page's frame, its first line's box moved to where
// the top page shows it (the link wraps in the narrow frame: the centre of
// its whole box falls between its lines).
const char kFrameLink[] =
    "(function () { const f = document.getElementById('link-frame');"
    " const r = f.contentDocument.getElementById('frame-link').getClientRects()[0];"
    " const o = f.getBoundingClientRect();"
    " return {getBoundingClientRect: () => ({left: o.left + f.clientLeft + r.left,"
    " top: o.top + f.clientTop + r.top, width: r.width, height: r.height})}; })()";

const LinkClick kLinkClicks[] = {
    {"plain_link", "", "document.getElementById('link-plain')", "单击事件:/news"},
    {"text_nested_in_the_link", "", "document.querySelector('#link-nested span:last-child')",
     "单击事件:/help"},
    {"link_without_href", "", "document.getElementById('link-nohref')", "单击事件:"},
    {"link_inside_a_frame", "", kFrameLink, "单击事件:/help"},
    {"innermost_of_nested_links",
     "const outer = document.createElement('a'); outer.href = '/outer';"
     "const inner = document.createElement('a'); inner.href = '/inner';"
     "const text = document.createElement('span'); text.id = 'inner-text';"
     "text.textContent = 'inner link'; inner.appendChild(text); outer.appendChild(inner);"
     "document.body.prepend(outer);",
     "document.getElementById('inner-text')", "单击事件:/inner"},
};

class LinkClickTest : public GameWindowTest, public ::testing::WithParamInterface<LinkClick>
{
protected:
    QPoint linkPoint(const LinkClick& click)
    {
        const QString script =
            QString::fromUtf8(kElementCentre) + u'(' + QString::fromUtf8(click.position) + u')';
        const QVariantList point = runScript(*m_window->view()->page(), script).toList();
        if (point.size() != 2)
            return {};
        return m_window->view()->mapToGlobal(
            QPoint(qRound(point[0].toDouble()), qRound(point[1].toDouble())));
    }

    bool clickLink(const LinkClick& click)
    {
        const QPoint point = linkPoint(click);
        return !point.isNull() && xdo::moveTo(point) && xdo::click();
    }
};

TEST_P(LinkClickTest, ClickInsideALinkReportsItOnceAndFollowsIt)
{
    const LinkClick& click = GetParam();
    openWindow();
    if (*click.setup)
        runScript(*m_window->view()->page(), QString::fromUtf8(click.setup));
    LogCapture log("launcher.browser");
    ASSERT_TRUE(clickLink(click));
    const QString line = QString::fromUtf8(click.report);
    ASSERT_TRUE(waitFor([&] { return log.count(line) >= 1; }))
        << log.lines().join(u'\n').toStdString();
    // A round trip through the page: a second report of the same click
    // would have come before its answer.
    runScript(*m_window->view()->page(), QStringLiteral("1"));
    EXPECT_EQ(log.count(line), 1);
    qsizetype reports = 0;
    for (const QString& entry : log.lines())
        reports += entry.startsWith(QStringLiteral(u"单击事件:")) ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkClickTest, ::testing::ValuesIn(kLinkClicks),
                         testsupport::CaseName());

struct Forgery
{
    const char* name;
    const char* script; // run in the page, trying to get "/forged" reported
};

void PrintTo(const Forgery& forgery, std::ostream* os)
{
    *os << forgery.name;
}

// A link to "/forged" that stays on the page when clicked.
#define FORGED_LINK                                                                                \
    "const a = document.createElement('a'); a.href = '/forged'; a.textContent = 'forged';"         \
    "a.addEventListener('click', e => e.preventDefault()); document.body.prepend(a);"

const Forgery kForgeries[] = {
    {"console_lines", "console.log('单击事件:/forged');"
                      "console.log('click-report:' + '0'.repeat(32) + ':/forged');"},
    {"script_click_on_a_link", FORGED_LINK "a.click();"},
    {"dispatched_click_event",
     FORGED_LINK "a.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));"},
};

class ForgeryTest : public GameWindowTest, public ::testing::WithParamInterface<Forgery>
{
};

TEST_P(ForgeryTest, OnlyThePlayersClicksAreReported)
{
    openWindow();
    LogCapture log("launcher.browser");
    runScript(*m_window->view()->page(), QString::fromUtf8(GetParam().script) + u'1');
    // A real click afterwards is reported: the reports were listening.
    const QVariantList point =
        runScript(*m_window->view()->page(),
                  QString::fromUtf8(kElementCentre) +
                      QStringLiteral("(document.getElementById('link-nohref'))"))
            .toList();
    ASSERT_EQ(point.size(), 2);
    ASSERT_TRUE(xdo::moveTo(m_window->view()->mapToGlobal(
        QPoint(qRound(point[0].toDouble()), qRound(point[1].toDouble())))));
    ASSERT_TRUE(xdo::click());
    ASSERT_TRUE(waitFor([&] { return log.count(QStringLiteral(u"单击事件:")) == 1; }));
    for (const QString& entry : log.lines())
        EXPECT_FALSE(entry.contains(QStringLiteral("forged"))) << entry.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Forgeries, ForgeryTest, ::testing::ValuesIn(kForgeries),
                         testsupport::CaseName());

TEST_F(GameWindowTest, CacheCleaningRefetchesAssetsKeepsTheLoginAndThePage)
{
    openWindow();
    m_window->restore();
    ASSERT_TRUE(waitFor([&] { return m_window->size() == GameWindow::kRestoredSize; }));
    const QString coin = QStringLiteral("/static/coin.svg");
    ASSERT_TRUE(waitFor([&] { return s_platform->requestCount(coin) >= 1; }));
    const int coinFetches = s_platform->requestCount(coin);

    // A refresh alone takes the picture from the cache.
    ASSERT_TRUE(clickButton(Button::Refresh));
    ASSERT_TRUE(waitFor([&] { return m_loaded.size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return connectionState() == QStringLiteral("connected"); }));
    ASSERT_EQ(s_platform->requestCount(coin), coinFetches) << "the picture was not cached";

    // Planted in the cache folder: a read-only file and a spared desktop.ini.
    const QString cache = s_profile->cachePath();
    ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("/planted")));
    ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("/kept")));
    const QString readOnly = cache + QStringLiteral("/planted/read-only.bin");
    const QString spared = cache + QStringLiteral("/kept/Desktop.INI");
    for (const QString& path : {readOnly, spared}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("planted");
    }
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner));
    ASSERT_TRUE(QFile::setPermissions(cache + QStringLiteral("/planted"),
                                      QFile::ReadOwner | QFile::ExeOwner));

    LogCapture log; // the cleaning's lines and its walk's
    ASSERT_TRUE(clickButton(Button::ClearCache));
    ASSERT_TRUE(waitFor([&] { return m_window->overlay()->isVisible(); }));
    EXPECT_EQ(m_window->overlay()->geometry(), m_window->rect());
    const QSize frame(23, 23);
    EXPECT_EQ(BusyOverlay::frameRect(m_window->size(), frame), QRect(488, 298, 23, 23));
    EXPECT_EQ(BusyOverlay::textRect(m_window->size()), QRect(400, 334, 200, 31));
    m_window->overlay()->grab().save(screenshotPath(QStringLiteral("game-busy-overlay.png")));
    saveScreenshot(QStringLiteral("game-cleaning.png"));

    ASSERT_TRUE(waitFor([&] { return !m_window->overlay()->isVisible(); }));
    EXPECT_FALSE(m_window->cacheCleaner()->isRunning());
    EXPECT_EQ(log.count(QStringLiteral(u"临时文件夹路径为:") + cache), 1);
    EXPECT_EQ(log.count(QStringLiteral(u"开始清理") + cache + QStringLiteral(u"文件夹")), 1);
    EXPECT_EQ(log.count(QStringLiteral(u"开始清理read-only.bin文件夹")), 1);

    EXPECT_FALSE(QFile::exists(readOnly));
    EXPECT_FALSE(QFileInfo::exists(cache + QStringLiteral("/planted")));
    EXPECT_TRUE(QFile::exists(spared));

    // (a) the cached picture comes from the server again, (b) the session
    // cookie still logs the player in, (c) the page's periodic check goes on.
    ASSERT_TRUE(waitFor([&] { return m_loaded.size() == 3; }));
    EXPECT_TRUE(waitFor([&] { return s_platform->requestCount(coin) == coinFetches + 1; }));
    EXPECT_TRUE(waitFor([&] { return connectionState() == QStringLiteral("connected"); }));
    const int pings = s_platform->requestCount(demoroutes::kPing);
    EXPECT_TRUE(
        waitFor([&] { return s_platform->requestCount(demoroutes::kPing) > pings + 1; }, 20000));
    EXPECT_EQ(connectionState(), QStringLiteral("connected"));
    const QStringList requests = s_platform->requestLog().lines;
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.last(), QStringLiteral("GET /api/ping 200"));
    saveScreenshot(QStringLiteral("game-after-cleaning.png"));

    // A second request while one runs joins it: one walk, one reload.
    m_window->startCacheCleaning();
    m_window->startCacheCleaning();
    ASSERT_TRUE(waitFor([&] { return !m_window->overlay()->isVisible(); }));
    EXPECT_EQ(log.count(QStringLiteral("a cleaning is already running; this request joins it")), 1);
    EXPECT_EQ(log.count(QStringLiteral(u"临时文件夹路径为:") + cache), 2);
    EXPECT_TRUE(waitFor([&] { return m_loaded.size() == 4; }));
}

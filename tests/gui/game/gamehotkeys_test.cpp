// The game window's hot keys as a player meets them: keys pressed through
// XTEST (xdotool key, never --window, which would bypass the grabs) while the
// game window or another client's window is the active one.
#include "gamewindowfixture.h"

#include "base/paths.h"
#include "settings/settingsfile.h"

#include "support/casename.h"

#include "support/desktop/x11peerprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <X11/keysym.h>

#include <optional>
#include <ostream>

namespace {

class GameHotKeysTest : public GameWindowTest
{
protected:
    void SetUp() override
    {
        GameWindowTest::SetUp();
        QFile::remove(settingsFilePath());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFilePath()).path()));
        m_hotKeys = GlobalHotKeys::create();
    }

    static void writeSettings(const std::optional<QString>& bossKey,
                              const QString& fullScreenKey = QStringLiteral("F11"))
    {
        if (bossKey) {
            ASSERT_TRUE(
                writeSetting(QStringLiteral("Setting"), QStringLiteral("screentoggle"), *bossKey)
                    .ok());
        }
        ASSERT_TRUE(
            writeSetting(QStringLiteral("Setting"), QStringLiteral("fullscreen"), fullScreenKey)
                .ok());
    }

    // Another client's window comes up and takes the focus from the game
    // window, which has it first: so the game window's loss of it is the
    // newest change, not an old one still on its way.
    void focusPeer()
    {
        if (!m_peer) {
            m_peer = std::make_unique<PeerWindow>();
            ASSERT_NE(m_peer->id, 0U) << "the peer window did not come up";
        }
        ASSERT_TRUE(activateGame());
        ASSERT_TRUE(activate(m_peer->id));
        ASSERT_TRUE(waitFor([] { return QGuiApplication::focusWindow() == nullptr; }));
    }

    // Through the window manager, as a click on a task bar entry does.
    static bool activate(quint64 window)
    {
        return xdo::run(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    }

    bool activateGame()
    {
        return activate(m_window->winId()) &&
               waitFor([&] { return QGuiApplication::focusWindow() == m_window->windowHandle(); });
    }

    // Whether the focused peer window got the key: "x" follows it, and
    // once "x" arrived everything before it has.
    bool peerReceives(const QString& key, quint32 keysym)
    {
        const qsizetype seen = m_peer->process.lines().size();
        EXPECT_TRUE(xdo::key(key));
        EXPECT_TRUE(xdo::key(QStringLiteral("x")));
        const QString marker = QStringLiteral("press %1").arg(XK_x);
        EXPECT_TRUE(waitFor([&] { return m_peer->process.lines().mid(seen).contains(marker); }));
        return m_peer->process.lines().mid(seen).contains(QStringLiteral("press %1").arg(keysym));
    }

    std::unique_ptr<PeerWindow> m_peer;
};

} // namespace

TEST_F(GameHotKeysTest, BossKeyActsFromAnywhereRefreshAndFullScreenOnlyInTheGame)
{
    writeSettings(QStringLiteral("F10"));
    openWindow();
    focusPeer();

    ASSERT_TRUE(xdo::key(QStringLiteral("F10")));
    ASSERT_TRUE(waitFor([&] { return !m_window->isVisible(); }));
    ASSERT_TRUE(xdo::key(QStringLiteral("F10")));
    ASSERT_TRUE(waitFor([&] { return m_window->isVisible(); }));

    // The other application keeps F5 and F11 while it is active.
    focusPeer();
    EXPECT_TRUE(peerReceives(QStringLiteral("F11"), XK_F11));
    EXPECT_TRUE(peerReceives(QStringLiteral("F5"), XK_F5));
    EXPECT_FALSE(m_window->isFullScreenLayout());
    EXPECT_EQ(m_loaded.size(), 1);

    // In the game window they act, and the peer no longer gets them.
    ASSERT_TRUE(activateGame());
    ASSERT_TRUE(xdo::key(QStringLiteral("F11")));
    ASSERT_TRUE(waitFor([&] { return m_window->isFullScreenLayout(); }));
    EXPECT_TRUE(waitFor(
        [&] { return m_window->frameGeometry() == QGuiApplication::primaryScreen()->geometry(); }));
    ASSERT_TRUE(xdo::key(QStringLiteral("F11")));
    ASSERT_TRUE(waitFor([&] { return !m_window->isFullScreenLayout(); }));
    ASSERT_TRUE(xdo::key(QStringLiteral("F5")));
    EXPECT_TRUE(waitFor([&] { return m_loaded.size() == 2; }));

    focusPeer();
    EXPECT_TRUE(peerReceives(QStringLiteral("F11"), XK_F11));
    EXPECT_FALSE(m_window->isFullScreenLayout());
}

struct BossKeyCase
{
    std::string name;
    std::optional<QString> setting; // none: the key is missing from the file
    QString press;                  // empty: no key acts
    QStringList passOn;             // keys the focused peer still receives
    std::vector<quint32> passOnKeysyms;
    bool refused = false; // logged as a typing key that is not taken
};

void PrintTo(const BossKeyCase& bossCase, std::ostream* out)
{
    *out << bossCase.name;
}

class BossKeySettingTest : public GameHotKeysTest, public ::testing::WithParamInterface<BossKeyCase>
{
};

INSTANTIATE_TEST_SUITE_P(
    Settings, BossKeySettingTest,
    ::testing::Values(BossKeyCase{"Combination",
                                  QStringLiteral("Ctrl+Shift+Z"),
                                  QStringLiteral("ctrl+shift+z"),
                                  {QStringLiteral("z"), QStringLiteral("F10")},
                                  {XK_z, XK_F10}},
                      BossKeyCase{"CtrlWithADigit",
                                  QStringLiteral("Ctrl+0"),
                                  QStringLiteral("ctrl+0"),
                                  {QStringLiteral("0"), QStringLiteral("F10")},
                                  {XK_0, XK_F10}},
                      // The missing key's default, the digit 0, types a
                      // character: held everywhere it would be lost to every
                      // program, passwords included.
                      BossKeyCase{"MissingKeyGrabsNothing",
                                  std::nullopt,
                                  QString(),
                                  {QStringLiteral("0"), QStringLiteral("F10")},
                                  {XK_0, XK_F10},
                                  true},
                      BossKeyCase{"PlainLetterGrabsNothing",
                                  QStringLiteral("A"),
                                  QString(),
                                  {QStringLiteral("a"), QStringLiteral("F10")},
                                  {XK_a, XK_F10},
                                  true},
                      BossKeyCase{"EmptyValueRegistersNone",
                                  QStringLiteral(""),
                                  QString(),
                                  {QStringLiteral("0"), QStringLiteral("F10")},
                                  {XK_0, XK_F10}},
                      // Key code 0 would be X11's AnyKey: every key of the keyboard.
                      BossKeyCase{"TextWithoutAKeyGrabsNothing",
                                  QStringLiteral("ctrl+a"),
                                  QString(),
                                  {QStringLiteral("a"), QStringLiteral("0"), QStringLiteral("F10"),
                                   QStringLiteral("ctrl+a")},
                                  {XK_a, XK_0, XK_F10, XK_a}}),
    testsupport::CaseName{});

TEST_P(BossKeySettingTest, SettingChoosesTheBossKey)
{
    const BossKeyCase& bossCase = GetParam();
    writeSettings(bossCase.setting);
    LogCapture log("launcher.game");
    openWindow();
    EXPECT_EQ(log.lines().filter(QStringLiteral("types a character")).size(),
              bossCase.refused ? 1 : 0)
        << log.lines().join(u'\n').toStdString();
    focusPeer();

    for (qsizetype index = 0; index < bossCase.passOn.size(); ++index) {
        SCOPED_TRACE(bossCase.passOn[index].toStdString());
        EXPECT_TRUE(peerReceives(bossCase.passOn[index],
                                 bossCase.passOnKeysyms[static_cast<std::size_t>(index)]));
    }
    EXPECT_TRUE(m_window->isVisible());
    if (bossCase.press.isEmpty()) {
        // The button still hides the window.
        ASSERT_TRUE(clickButton(Button::Hide));
        EXPECT_TRUE(waitFor([&] { return !m_window->isVisible(); }));
        return;
    }
    ASSERT_TRUE(xdo::key(bossCase.press));
    EXPECT_TRUE(waitFor([&] { return !m_window->isVisible(); }));
    ASSERT_TRUE(xdo::key(bossCase.press));
    EXPECT_TRUE(waitFor([&] { return m_window->isVisible(); }));
}

TEST_F(GameHotKeysTest, BossKeyHeldByAnotherClientIsLoggedAndTheRestWorks)
{
    X11PeerProcess grabber(
        {QStringLiteral("grab"), QString::number(XK_F10), QStringLiteral("none")});
    ASSERT_FALSE(grabber.waitForLine(QStringLiteral("grabbed")).isNull());
    writeSettings(QStringLiteral("F10"));
    LogCapture log("launcher.game");
    openWindow();

    bool logged = false;
    for (const QString& line : log.lines())
        logged = logged || (line.startsWith(QStringLiteral("boss key not registered:")) &&
                            line.contains(QStringLiteral("BadAccess")));
    EXPECT_TRUE(logged) << log.lines().join(u'\n').toStdString();
    ASSERT_TRUE(activateGame());
    ASSERT_TRUE(xdo::key(QStringLiteral("F11")));
    EXPECT_TRUE(waitFor([&] { return m_window->isFullScreenLayout(); }));
}

TEST_F(GameHotKeysTest, MinimisedByButtonRestoredFromTheTaskBarThenBossKeyTwice)
{
    writeSettings(QStringLiteral("F10"));
    openWindow();
    ASSERT_TRUE(clickButton(Button::Minimize));
    ASSERT_TRUE(waitFor([&] { return m_window->isMinimized(); }));

    // What a task bar entry's click asks of the window manager.
    ASSERT_TRUE(activate(m_window->winId()));
    ASSERT_TRUE(waitFor([&] { return !m_window->isMinimized(); }));
    EXPECT_TRUE(m_window->isMinimizedByButton());
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(waitFor([&] { return m_window->frameGeometry() == workArea; }));

    // Full screen and back by its key leaves the mark as it was.
    ASSERT_TRUE(xdo::key(QStringLiteral("F11")));
    ASSERT_TRUE(waitFor([&] { return m_window->isFullScreenLayout(); }));
    ASSERT_TRUE(xdo::key(QStringLiteral("F11")));
    ASSERT_TRUE(waitFor([&] { return !m_window->isFullScreenLayout(); }));
    EXPECT_TRUE(m_window->isMinimizedByButton());
    ASSERT_TRUE(waitFor([&] { return m_window->frameGeometry() == workArea; }));

    // First press: the window stays, in its layout, and forgets the button.
    ASSERT_TRUE(xdo::key(QStringLiteral("F10")));
    ASSERT_TRUE(waitFor([&] { return !m_window->isMinimizedByButton(); }));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_window->isMaximizedLayout());
    EXPECT_EQ(m_window->frameGeometry(), workArea);
    // Second press hides it.
    ASSERT_TRUE(xdo::key(QStringLiteral("F10")));
    EXPECT_TRUE(waitFor([&] { return !m_window->isVisible(); }));
}

TEST_F(GameHotKeysTest, AKeyGivenTwiceActsOnlyAsTheBossKey)
{
    writeSettings(QStringLiteral("F11"), QStringLiteral("F11"));
    LogCapture log("launcher.game");
    openWindow();
    EXPECT_EQ(log.count(QStringLiteral(
                  "full-screen key is the key of the boss key already: not registered")),
              1)
        << log.lines().join(u'\n').toStdString();

    // In the game window F11 hides it instead of filling the screen.
    ASSERT_TRUE(activateGame());
    ASSERT_TRUE(xdo::key(QStringLiteral("F11")));
    ASSERT_TRUE(waitFor([&] { return !m_window->isVisible(); }));
    EXPECT_FALSE(m_window->isFullScreenLayout());
    ASSERT_TRUE(xdo::key(QStringLiteral("F11")));
    ASSERT_TRUE(waitFor([&] { return m_window->isVisible(); }));
    EXPECT_FALSE(m_window->isFullScreenLayout());
}

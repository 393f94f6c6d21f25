// The game window as the host of a secondary game window in another
// process: x11-peer plays that window (a child of the game window, or a
// foreign top-level window) and prints every message it receives.
#include "gamewindowfixture.h"

#include "support/desktop/x11peerprocess.h"

namespace {

class SecondaryHostTest : public GameWindowTest
{
protected:
    void SetUp() override
    {
        GameWindowTest::SetUp();
        m_messages = WindowMessages::create();
    }

    // Another client sends the game window an attach naming window.
    void sendAttach(quint32 window)
    {
        X11PeerProcess sender({QStringLiteral("send"), QString::number(m_window->winId()),
                               QStringLiteral("_QUORVEL_GAMEWND_ATTACH"), QString::number(window)});
        ASSERT_EQ(sender.waitForLine(QStringLiteral("sent")), QString());
    }

    // Waits for the next message line of the peer after the ones seen.
    static bool nextMessageIs(PeerWindow& peer, qsizetype& seen, const QString& expected)
    {
        const bool arrived = waitFor([&] {
            for (const QString& line : peer.process.lines().mid(seen)) {
                if (line.startsWith(QStringLiteral("message ")))
                    return true;
            }
            return false;
        });
        if (!arrived)
            return false;
        const QStringList lines = peer.process.lines();
        while (!lines[seen].startsWith(QStringLiteral("message ")))
            ++seen;
        return lines[seen++] == expected;
    }
};

} // namespace

TEST_F(SecondaryHostTest, ChildThatAttachesHearsLayoutRefreshAndTheEnd)
{
    openWindow();
    PeerWindow child(static_cast<quint32>(m_window->winId()));
    ASSERT_NE(child.id, 0U);
    sendAttach(child.id);
    ASSERT_TRUE(waitFor([&] { return m_window->attachedWindow() == child.id; }));
    qsizetype seen = child.process.lines().size();

    ASSERT_TRUE(clickButton(Button::FullScreen));
    EXPECT_TRUE(nextMessageIs(child, seen, QStringLiteral("message _QUORVEL_GAMEWND_RESIZE 1")));
    ASSERT_TRUE(waitFor(
        [&] { return m_window->frameGeometry() == QGuiApplication::primaryScreen()->geometry(); }));
    m_window->toggleFullScreen();
    ASSERT_TRUE(waitFor([&] {
        return m_window->frameGeometry() == QGuiApplication::primaryScreen()->availableGeometry();
    }));
    // The last layout message says where the host ended up.
    ASSERT_TRUE(waitFor([&] {
        return child.process.lines().last() == QStringLiteral("message _QUORVEL_GAMEWND_RESIZE 0");
    }));
    seen = child.process.lines().size();

    ASSERT_TRUE(clickButton(Button::Refresh));
    EXPECT_TRUE(nextMessageIs(child, seen, QStringLiteral("message _QUORVEL_GAMEWND_REFRESH 0")));
    ASSERT_TRUE(waitFor([&] { return m_loaded.size() == 2; }));

    answerNextQuestion(QStringLiteral("Return"));
    ASSERT_TRUE(clickButton(Button::Exit));
    ASSERT_TRUE(questionAnswered());
    EXPECT_EQ(m_ended, 1);
    EXPECT_TRUE(waitFor([&] {
        return child.process.lines().last().startsWith(QStringLiteral("message WM_PROTOCOLS "));
    }));
}

TEST_F(SecondaryHostTest, AttachOfAWindowThatIsNoChildIsIgnored)
{
    openWindow();
    PeerWindow foreign;
    ASSERT_NE(foreign.id, 0U);
    LogCapture log("launcher.platform");
    sendAttach(foreign.id);
    ASSERT_TRUE(waitFor([&] {
        for (const QString& line : log.lines()) {
            if (line.startsWith(QStringLiteral("ignored an attach")))
                return true;
        }
        return false;
    }));
    EXPECT_EQ(m_window->attachedWindow(), 0U);

    // A real child attaching afterwards is taken: the ignored one changed nothing.
    PeerWindow child(static_cast<quint32>(m_window->winId()));
    sendAttach(child.id);
    ASSERT_TRUE(waitFor([&] { return m_window->attachedWindow() == child.id; }));
    qsizetype seen = child.process.lines().size();
    m_window->refresh();
    EXPECT_TRUE(nextMessageIs(child, seen, QStringLiteral("message _QUORVEL_GAMEWND_REFRESH 0")));
    for (const QString& line : foreign.process.lines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("message "))) << line.toStdString();
}

// Messages between windows of different clients, and what the window tree
// says about them, against a real X server.
#include "platform/windowmessages.h"

#include "support/desktop/desktopsession.h"
#include "support/desktop/x11peerprocess.h"

#include "support/casename.h"
#include "support/processrunner.h"

#include <QCloseEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace launcher;
using testsupport::waitFor;

namespace {

// One delivered message as the received signal reported it. The defaulted == lets whole vectors of
// these be compared with EXPECT_EQ and lets the sentinel be recognised by value.
struct Received
{
    WindowId window;
    WindowMessage message;
    quint32 number;
    bool operator==(const Received&) const = default;
};

// Found by gtest through argument-dependent lookup and used to print mismatching values. The
// message is printed as its underlying integer.
void PrintTo(const Received& received, std::ostream* out)
{
    *out << "window " << received.window << " message " << static_cast<int>(received.message)
         << " number " << received.number;
}

// A shown top-level window of ours that listens for messages.
class WindowMessagesTest : public ::testing::Test
{
protected:
    // The window must be exposed within 20 s or the whole test stops here, before any id is taken
    // or listened on.
    void SetUp() override
    {
        m_window.setGeometry(100, 100, 400, 300);
        m_window.show();
        ASSERT_TRUE(waitFor([&] { return m_window.windowHandle()->isExposed(); }, 20000));
        // The same id is used as the target of every send and of listen, so messages to ourselves
        // come back through this object.
        m_id = static_cast<WindowId>(m_window.winId());
        // The connection below is made before listen, so nothing delivered after a successful
        // listen can be missed.
        m_messages = WindowMessages::create();
        QObject::connect(m_messages.get(), &WindowMessages::received,
                         [this](WindowId window, WindowMessage message, quint32 number) {
                             // Each delivery is appended in arrival order. receivedUpToSentinel
                             // and the tests read this vector and clear it.
                             m_received.push_back({window, message, number});
                         });
        ASSERT_TRUE(m_messages->listen(m_id).ok());
    }

    // Sends a refresh to ourselves and waits for it: whatever was sent to
    // the window before has been handled then. What came before it.
    std::vector<Received> receivedUpToSentinel()
    {
        // 4242 only marks this message as the sentinel; it is recognised as the entry equal to
        // {m_id, Refresh, 4242}.
        EXPECT_TRUE(m_messages->send(m_id, WindowMessage::Refresh, 4242).ok());
        const Received sentinel{m_id, WindowMessage::Refresh, 4242};
        // Passes only when the sentinel is the newest entry. A message arriving after it would
        // hide it from back() and make the wait time out after 20 s.
        EXPECT_TRUE(
            waitFor([&] { return !m_received.empty() && m_received.back() == sentinel; }, 20000));
        std::vector<Received> result = m_received;
        // Guarded because a timed-out wait can leave the vector empty.
        if (!result.empty())
            result.pop_back();
        // Cleared so that the next call reports only what arrives after this sentinel.
        m_received.clear();
        return result;
    }

    QWidget m_window;
    WindowId m_id = 0;
    std::unique_ptr<WindowMessages> m_messages;
    std::vector<Received> m_received;
};

// The name is what CaseName and PrintTo show, so each parameterised run is labelled by it.
struct MessageCase
{
    std::string name;
    WindowMessage message;
    quint32 number;
};

void PrintTo(const MessageCase& messageCase, std::ostream* out)
{
    *out << messageCase.name;
}

class MessageTest : public WindowMessagesTest, public ::testing::WithParamInterface<MessageCase>
{
};

// Four cases: Refresh with 0, Resize with 0 and 1, and Resize with 0xffffffff to check that the
// full unsigned 32-bit range comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageTest,
    ::testing::Values(MessageCase{"Refresh", WindowMessage::Refresh, 0},
                      MessageCase{"ResizeNormal", WindowMessage::Resize, 0},
                      MessageCase{"ResizeFullScreen", WindowMessage::Resize, 1},
                      MessageCase{"LargestNumber", WindowMessage::Resize, 0xffffffffU}),
    testsupport::CaseName{});

// Exactly one entry must precede the sentinel, so a duplicate, a changed number or a stray message
// fails the comparison.
TEST_P(MessageTest, ArrivesWithItsNumber)
{
    ASSERT_TRUE(m_messages->send(m_id, GetParam().message, GetParam().number).ok());
    EXPECT_EQ(receivedUpToSentinel(),
              (std::vector<Received>{{m_id, GetParam().message, GetParam().number}}));
}

TEST_F(WindowMessagesTest, AnotherClientsMessageArrivesUnderItsAtomName)
{
    // A separate client sends the resize atom by name with number 1. It must be reported as Resize
    // with 1, so messages are matched by atom name, whichever client sent them.
    X11PeerProcess sender({QStringLiteral("send"), QString::number(m_id),
                           QStringLiteral("_QUORVEL_GAMEWND_RESIZE"), QStringLiteral("1")});
    // A null line means the peer never printed "sent", and the test stops before waiting for
    // messages.
    ASSERT_FALSE(sender.waitForLine(QStringLiteral("sent")).isNull());
    EXPECT_EQ(receivedUpToSentinel(), (std::vector<Received>{{m_id, WindowMessage::Resize, 1}}));
}

TEST_F(WindowMessagesTest, MessagesForWindowsWeDoNotListenOnAreNotReported)
{
    QWidget other;
    other.show();
    const auto otherId = static_cast<WindowId>(other.winId());
    // After stopListening, the Resize with 1 sent to m_id must not be reported; only the later
    // Refresh with 7 to the other window may appear.
    m_messages->stopListening(m_id);
    ASSERT_TRUE(m_messages->send(m_id, WindowMessage::Resize, 1).ok());
    ASSERT_TRUE(m_messages->listen(otherId).ok());
    ASSERT_TRUE(m_messages->send(otherId, WindowMessage::Refresh, 7).ok());

    // Waits for the first entry and then compares the whole vector, so an extra report for m_id
    // that arrived in the meantime also fails.
    EXPECT_TRUE(waitFor([&] { return !m_received.empty(); }, 20000));
    EXPECT_EQ(m_received, (std::vector<Received>{{otherId, WindowMessage::Refresh, 7}}));
}

TEST_F(WindowMessagesTest, AttachIsTakenOnlyFromAWindowThatIsOurChild)
{
    PeerWindow child(m_id);
    PeerWindow stranger;
    ASSERT_NE(child.id, 0U);
    ASSERT_NE(stranger.id, 0U);

    // The stranger's id is claimed first, then the child's. Only one Attach is expected and it
    // carries the child's id, so a claim naming a window outside our tree is not reported.
    for (const WindowId claimed : {stranger.id, child.id}) {
        X11PeerProcess sender({QStringLiteral("send"), QString::number(m_id),
                               QStringLiteral("_QUORVEL_GAMEWND_ATTACH"),
                               QString::number(claimed)});
        ASSERT_FALSE(sender.waitForLine(QStringLiteral("sent")).isNull());
    }

    EXPECT_EQ(receivedUpToSentinel(),
              (std::vector<Received>{{m_id, WindowMessage::Attach, child.id}}));
}

TEST_F(WindowMessagesTest, TreeAnswersAreThoseOfTheServerNow)
{
    PeerWindow child(m_id);
    QWidget inner(&m_window);
    // A native window gives inner its own server window id and its own place in the server's
    // window tree under m_window.
    inner.setAttribute(Qt::WA_NativeWindow);
    inner.show();
    const auto innerId = static_cast<WindowId>(inner.winId());
    PeerWindow grandchild(innerId);
    PeerWindow stranger;

    EXPECT_TRUE(m_messages->isDescendant(child.id, m_id));
    EXPECT_TRUE(m_messages->isDescendant(innerId, m_id));
    EXPECT_TRUE(m_messages->isDescendant(grandchild.id, m_id));
    EXPECT_FALSE(m_messages->isDescendant(stranger.id, m_id));
    // The relation is strict and one-way: a window is not its own descendant, a parent is not a
    // descendant of its child, and id 0 gives false.
    EXPECT_FALSE(m_messages->isDescendant(m_id, m_id));
    EXPECT_FALSE(m_messages->isDescendant(m_id, child.id));
    EXPECT_FALSE(m_messages->isDescendant(0, m_id));

    EXPECT_TRUE(m_messages->exists(m_id));
    EXPECT_TRUE(m_messages->exists(child.id));
    EXPECT_FALSE(m_messages->exists(0));
    // Waited for, since the size asked of the server may lag behind the size Qt already reports
    // for the widget.
    EXPECT_TRUE(waitFor([&] { return m_messages->size(m_id) == m_window.size(); }, 20000));
    EXPECT_EQ(m_messages->size(child.id), QSize(200, 100));
    // Killing the peer's process removes its window. After that, exists is false, size is empty,
    // isDescendant is false and a send fails with NotFound.
    child.process.kill();
    EXPECT_TRUE(waitFor([&] { return !m_messages->exists(child.id); }, 20000));
    EXPECT_TRUE(m_messages->size(child.id).isEmpty());
    EXPECT_FALSE(m_messages->isDescendant(child.id, m_id));
    const Status toGone = m_messages->send(child.id, WindowMessage::Refresh, 0);
    ASSERT_FALSE(toGone.ok());
    EXPECT_EQ(toGone.errorCode(), ErrorCode::NotFound);
}

class ClosableWidget : public QWidget
{
public:
    // Set by closeEvent so that the test can poll for it.
    bool closeRequested = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        closeRequested = true;
        // Accepting lets Qt carry the close through.
        event->accept();
    }
};

// The secondary game window's case: a Qt window reparented into another
// process's window is told to close.
TEST_F(WindowMessagesTest, CloseReachesAWindowInsideAnotherProcesssWindow)
{
    PeerWindow host;
    ASSERT_NE(host.id, 0U);
    ClosableWidget guest;
    // winId() creates the native window now, so windowHandle() is non-null for the reparent below.
    guest.winId();
    // fromWinId wraps the other process's window as a QWindow, and making it the parent embeds
    // guest inside it.
    guest.windowHandle()->setParent(QWindow::fromWinId(host.id));
    guest.setGeometry(0, 30, 200, 70);
    guest.show();
    const auto guestId = static_cast<WindowId>(guest.winId());
    // Waits until the server itself reports guest under host before sending, so the Close really
    // targets an embedded window.
    ASSERT_TRUE(waitFor([&] { return m_messages->isDescendant(guestId, host.id); }, 20000));

    ASSERT_TRUE(m_messages->send(guestId, WindowMessage::Close).ok());

    // The close must arrive as a Qt closeEvent on the embedded widget.
    EXPECT_TRUE(waitFor([&] { return guest.closeRequested; }, 20000));
}

} // namespace

// Iconifying needs a window manager; the other cases run without one.
class IconicWindowTest : public WindowMessagesTest
{
protected:
    // One session serves the whole suite: it is created before the first test and deleted after
    // the last.
    static void SetUpTestSuite() { s_desktop = new DesktopSession; }
    static void TearDownTestSuite()
    {
        delete s_desktop;
        s_desktop = nullptr;
    }
    void SetUp() override
    {
        // When the session is not ready, describe() explains why, and the base SetUp with its
        // window and listen is skipped.
        ASSERT_TRUE(s_desktop->isReady()) << s_desktop->describe();
        WindowMessagesTest::SetUp();
    }

    static inline DesktopSession* s_desktop = nullptr;
};

// The window manager's word is asked of the server, not of Qt's queue.
TEST_F(IconicWindowTest, FollowsTheWindowManagerAndMapsBack)
{
    EXPECT_FALSE(m_messages->isIconic(m_id));
    // The window manager is asked to minimise the window; the command must have finished for the
    // test to go on.
    ASSERT_TRUE(testsupport::runCommand(QStringLiteral("xdotool"),
                                        {QStringLiteral("windowminimize"), QString::number(m_id)})
                    .finished);
    EXPECT_TRUE(waitFor([&] { return m_messages->isIconic(m_id); }, 20000));
    // After deiconify the window must stop being iconic and become exposed again, that is, mapped
    // back.
    EXPECT_TRUE(m_messages->deiconify(m_id).ok());
    EXPECT_TRUE(waitFor([&] { return !m_messages->isIconic(m_id); }, 20000));
    EXPECT_TRUE(waitFor([&] { return m_window.windowHandle()->isExposed(); }, 20000));
    PeerWindow stranger;
    // A window nobody minimised and id 0 both read as not iconic, while deiconify on 0xffffff,
    // which the test expects not to exist, fails with NotFound.
    EXPECT_FALSE(m_messages->isIconic(stranger.id));
    EXPECT_FALSE(m_messages->isIconic(0));
    EXPECT_EQ(m_messages->deiconify(0xffffff).errorCode(), ErrorCode::NotFound);
}

// System-wide hot keys against a real X server: keys pressed through XTEST
// while another client's window has the keyboard focus.
#include "platform/hotkeys.h"

#include "support/desktop/x11peerprocess.h"
#include "support/desktop/xdotool.h"

#include "support/casename.h"
#include "support/logcapture.h"
#include "support/processrunner.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <ostream>

using namespace launcher;
using testsupport::waitFor;

namespace {

// The id of the sentinel F9; the tests' own keys use ids 1, 2 and 3, so a sentinel activation is
// never confused with one of theirs.
constexpr int kSentinelId = 99;
// Key codes in the table that registerKey takes, not X keysyms: the tests press F9 and F10 for
// them, and likewise pair 122 with F11, 119 with F8, 116 with F5 and 123 with F12.
constexpr quint32 kF9 = 120;
constexpr quint32 kF10 = 121;

// The peer window has the focus; F9 is our sentinel: once its activation
// arrives, every key pressed before it has been handled.
class HotKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // m_focused is a member, so its peer window already exists when SetUp runs; without a
        // window id no check below could tell a grabbed key from a delivered one.
        ASSERT_NE(m_focused.id, 0U) << "the peer window did not come up";
        makeHotKeys();
    }

    void makeHotKeys()
    {
        // Each activation id is appended in arrival order; the sentinel is registered without
        // modifiers so that activationsOf can always press plain F9 after the keys under test.
        m_hotKeys = GlobalHotKeys::create();
        QObject::connect(m_hotKeys.get(), &GlobalHotKeys::activated,
                         [this](int id) { m_activations.push_back(id); });
        ASSERT_TRUE(m_hotKeys->registerKey(kSentinelId, kF9, 0).ok());
    }

    // Presses the keys, then the sentinel; the activations they gave.
    std::vector<int> activationsOf(const QStringList& xdotoolArguments)
    {
        // Clearing first means the sentinel found at the back comes from this call's own F9.
        m_activations.clear();
        EXPECT_TRUE(xdo::run(xdotoolArguments));
        EXPECT_TRUE(xdo::key(QStringLiteral("F9")));
        // Key events reach the client in the order pressed, so once the sentinel is last, the
        // activations of every earlier key are already in the list. For example, F10 registered as
        // id 2 gives [2, 99], and popping the back returns [2].
        EXPECT_TRUE(waitFor(
            [&] { return !m_activations.empty() && m_activations.back() == kSentinelId; }, 20000));
        std::vector<int> result = m_activations;
        // Guarded because after a timeout the list can be empty.
        if (!result.empty())
            result.pop_back();
        return result;
    }

    std::vector<int> activationsOfKey(const QString& key)
    {
        return activationsOf({QStringLiteral("key"), key});
    }

    // Whether the focused peer window got the key: it presses "x" after it
    // and reads what the window received up to that.
    bool focusedWindowReceives(const QString& key, quint32 keysym)
    {
        // Only lines printed from here on count, so presses earlier in the same test cannot
        // satisfy the check.
        m_seenLines = m_focused.process.lines().size();
        EXPECT_TRUE(xdo::key(key));
        EXPECT_TRUE(xdo::key(QStringLiteral("x")));
        // The peer prints "press <keysym>" per key it receives. No test registers "x", so its line
        // always arrives; once it has, the key pressed before it would have arrived too had it not
        // been grabbed.
        const QString marker = QStringLiteral("press %1").arg(XK_x);
        EXPECT_TRUE(waitFor(
            [&] { return m_focused.process.lines().mid(m_seenLines).contains(marker); }, 20000));
        const QStringList received = m_focused.process.lines().mid(m_seenLines);
        return received.contains(QStringLiteral("press %1").arg(keysym));
    }

    // Declared before m_hotKeys, so it is destroyed after it and its window keeps the focus while
    // the grabs are released.
    PeerWindow m_focused;
    std::unique_ptr<GlobalHotKeys> m_hotKeys;
    std::vector<int> m_activations;
    // How many peer lines focusedWindowReceives had already read when it pressed its key.
    qsizetype m_seenLines = 0;
};

// Presses xdotool's Num_Lock or Caps_Lock and presses it again at the end.
class LockKeys
{
public:
    // Lock keys toggle, so each key is pressed once here to flip its state, and once more in the
    // destructor to flip it back for the tests that follow.
    explicit LockKeys(QStringList keys) : m_keys(std::move(keys))
    {
        for (const QString& key : m_keys)
            EXPECT_TRUE(xdo::key(key));
    }
    ~LockKeys()
    {
        for (const QString& key : m_keys)
            EXPECT_TRUE(xdo::key(key));
    }

private:
    QStringList m_keys;
};

} // namespace

TEST_F(HotKeysTest, KeyActsOnceWhileAnotherWindowHasTheFocusAndNeverReachesIt)
{
    // This checks two things: the grab fires exactly once, and the grab keeps the key from the
    // focused window.
    ASSERT_TRUE(m_hotKeys->registerKey(2, kF10, 0).ok());

    EXPECT_EQ(activationsOfKey(QStringLiteral("F10")), std::vector<int>{2});
    EXPECT_FALSE(focusedWindowReceives(QStringLiteral("F10"), XK_F10));
    // An unregistered key still goes to the focused window.
    EXPECT_TRUE(focusedWindowReceives(QStringLiteral("F11"), XK_F11));
}

TEST_F(HotKeysTest, OnlyTheRegisteredModifiersMatch)
{
    // The letter is given as its upper-case character; xdotool presses lower-case z. The last
    // press shows that an extra Alt stops the match, so matching on modifiers is exact rather than
    // "at least these".
    ASSERT_TRUE(m_hotKeys->registerKey(2, 'Z', HotKeyCtrl | HotKeyShift).ok());

    EXPECT_EQ(activationsOfKey(QStringLiteral("ctrl+shift+z")), std::vector<int>{2});
    EXPECT_TRUE(activationsOfKey(QStringLiteral("ctrl+z")).empty());
    EXPECT_TRUE(activationsOfKey(QStringLiteral("z")).empty());
    EXPECT_TRUE(activationsOfKey(QStringLiteral("ctrl+shift+alt+z")).empty());
}

struct KeyCase
{
    std::string name;
    quint32 virtualKey;
    quint32 modifiers;
    const char* xdotoolKey;
};

// gtest calls this overload to print the parameter in failure messages, instead of dumping its
// bytes.
void PrintTo(const KeyCase& keyCase, std::ostream* out)
{
    *out << keyCase.name;
}

// Each instance goes through HotKeysTest::SetUp, so every case gets its own peer window and
// sentinel.
class HotKeyMappingTest : public HotKeysTest, public ::testing::WithParamInterface<KeyCase>
{
};

// One key of each range of the key-name table.
INSTANTIATE_TEST_SUITE_P(
    EachKindOfKey, HotKeyMappingTest,
    ::testing::Values(
        KeyCase{"Letter", 'A', 0, "a"}, KeyCase{"Digit", '0', 0, "0"},
        KeyCase{"FunctionKey", 123, 0, "F12"}, KeyCase{"AltF4", 115, HotKeyAlt, "alt+F4"},
        KeyCase{"Space", 32, HotKeyCtrl, "ctrl+space"}, KeyCase{"Home", 36, 0, "Home"},
        KeyCase{"Delete", 46, 0, "Delete"}, KeyCase{"Arrow", 38, HotKeyShift, "shift+Up"},
        KeyCase{"NumpadDivide", 111, 0, "KP_Divide"}, KeyCase{"NumpadAdd", 107, 0, "KP_Add"},
        KeyCase{"Semicolon", 186, 0, "semicolon"}, KeyCase{"Equal", 187, 0, "equal"},
        KeyCase{"Grave", 192, 0, "grave"}, KeyCase{"Backslash", 220, 0, "backslash"},
        KeyCase{"Apostrophe", 222, 0, "apostrophe"}),
    testsupport::CaseName{});

TEST_P(HotKeyMappingTest, KeyOfTheTableIsTheKeyPressed)
{
    const KeyCase& keyCase = GetParam();
    // Registered under id 1 so that the one expected activation is distinguishable from the
    // sentinel's 99.
    ASSERT_TRUE(m_hotKeys->registerKey(1, keyCase.virtualKey, keyCase.modifiers).ok());
    EXPECT_EQ(activationsOfKey(QString::fromLatin1(keyCase.xdotoolKey)), std::vector<int>{1});
}

struct LockCase
{
    std::string name;
    QStringList lockKeys;
};

void PrintTo(const LockCase& lockCase, std::ostream* out)
{
    *out << lockCase.name;
}

class HotKeyLockTest : public HotKeysTest, public ::testing::WithParamInterface<LockCase>
{
};

INSTANTIATE_TEST_SUITE_P(
    Locks, HotKeyLockTest,
    ::testing::Values(LockCase{"NumLock", {QStringLiteral("Num_Lock")}},
                      LockCase{"CapsLock", {QStringLiteral("Caps_Lock")}},
                      LockCase{"Both", {QStringLiteral("Num_Lock"), QStringLiteral("Caps_Lock")}}),
    testsupport::CaseName{});

TEST_P(HotKeyLockTest, LocksDoNotChangeTheKey)
{
    ASSERT_TRUE(m_hotKeys->registerKey(2, 'Z', HotKeyCtrl | HotKeyShift).ok());
    // The locks stay toggled until the end of the test body, so the press below happens with them
    // on.
    const LockKeys locks(GetParam().lockKeys);
    EXPECT_EQ(activationsOfKey(QStringLiteral("ctrl+shift+z")), std::vector<int>{2});
}

TEST_F(HotKeysTest, HeldKeyActsOnceAndEachNewPressActsAgain)
{
    ASSERT_TRUE(m_hotKeys->registerKey(2, kF10, 0).ok());

    // Presses of a key that is already down, then the server's own
    // auto-repeat of a key held past its delay.
    EXPECT_EQ(
        activationsOf({QStringLiteral("keydown"), QStringLiteral("F10"), QStringLiteral("keydown"),
                       QStringLiteral("F10"), QStringLiteral("keydown"), QStringLiteral("F10"),
                       QStringLiteral("keydown"), QStringLiteral("F10"), QStringLiteral("keyup"),
                       QStringLiteral("F10")}),
        std::vector<int>{2});
    // Held past the server's repeat delay; the repeats must still give only one activation.
    EXPECT_EQ(
        activationsOf({QStringLiteral("keydown"), QStringLiteral("F10"), QStringLiteral("sleep"),
                       QStringLiteral("1.5"), QStringLiteral("keyup"), QStringLiteral("F10")}),
        std::vector<int>{2});
    // Two plain presses after the held ones show that the key was not left counted as down: each
    // new press acts again.
    EXPECT_EQ(activationsOfKey(QStringLiteral("F10")), std::vector<int>{2});
    EXPECT_EQ(activationsOfKey(QStringLiteral("F10")), std::vector<int>{2});
}

TEST_F(HotKeysTest, CodeWithoutAKeyGrabsNothing)
{
    // Key code 0 (what an unparsable text gives) would be X11's AnyKey.
    for (const quint32 code : {0U, 200U, 255U}) {
        SCOPED_TRACE(code);
        // Each code must be refused both with and without a modifier; the later presses show that
        // no grab was left behind. F10 is not registered in this test, so it must reach the
        // window.
        const Status plain = m_hotKeys->registerKey(2, code, 0);
        ASSERT_FALSE(plain.ok());
        EXPECT_EQ(plain.errorCode(), ErrorCode::InvalidInput);
        EXPECT_FALSE(m_hotKeys->registerKey(2, code, HotKeyCtrl).ok());
    }
    EXPECT_TRUE(focusedWindowReceives(QStringLiteral("a"), XK_a));
    EXPECT_TRUE(focusedWindowReceives(QStringLiteral("F10"), XK_F10));
    EXPECT_TRUE(activationsOfKey(QStringLiteral("ctrl+a")).empty());
}

TEST_F(HotKeysTest, EndingTheGrabGivesTheKeyBack)
{
    ASSERT_TRUE(m_hotKeys->registerKey(2, kF10, 0).ok());
    ASSERT_TRUE(m_hotKeys->registerKey(3, 122, 0).ok());
    // Unregistering id 3 must free F11 while F10, still registered as id 2, stays grabbed.
    m_hotKeys->unregisterKey(3);
    EXPECT_TRUE(focusedWindowReceives(QStringLiteral("F11"), XK_F11));
    EXPECT_FALSE(focusedWindowReceives(QStringLiteral("F10"), XK_F10));

    // Destroying the object must release the grabs that remain.
    m_hotKeys.reset();
    EXPECT_TRUE(focusedWindowReceives(QStringLiteral("F10"), XK_F10));
}

TEST_F(HotKeysTest, RegisteringAnIdAgainReplacesItsKey)
{
    ASSERT_TRUE(m_hotKeys->registerKey(2, kF10, 0).ok());
    // The second call under the same id moves the grab: F11 now activates id 2, and F10 reaches
    // the window again.
    ASSERT_TRUE(m_hotKeys->registerKey(2, 122, 0).ok());

    EXPECT_EQ(activationsOfKey(QStringLiteral("F11")), std::vector<int>{2});
    EXPECT_TRUE(focusedWindowReceives(QStringLiteral("F10"), XK_F10));
}

struct HeldCase
{
    std::string name;
    // Passed to the peer's grab command as its modifier argument.
    const char* peerLocks; // the modifiers of the other client's grab
};

void PrintTo(const HeldCase& heldCase, std::ostream* out)
{
    *out << heldCase.name;
}

class HeldByAnotherClientTest : public HotKeysTest, public ::testing::WithParamInterface<HeldCase>
{
};

INSTANTIATE_TEST_SUITE_P(Grabs, HeldByAnotherClientTest,
                         ::testing::Values(HeldCase{"PlainKey", "none"},
                                           HeldCase{"OnlyWithNumLock", "numlock"}),
                         testsupport::CaseName{});

TEST_P(HeldByAnotherClientTest, IsRefusedLoggedAndTheRestGoesOn)
{
    // The peer grabs F8 first; registering 119 then collides with that grab.
    X11PeerProcess grabber({QStringLiteral("grab"), QString::number(XK_F8),
                            QString::fromLatin1(GetParam().peerLocks)});
    ASSERT_FALSE(grabber.waitForLine(QStringLiteral("grabbed")).isNull());
    // Made after the peer's grab, so it holds only lines logged by the registration below.
    const testsupport::LogCapture log;

    const Status status = m_hotKeys->registerKey(2, 119, 0);

    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.errorCode(), ErrorCode::Refused);
    // The refusal must also carry the system error and log the X error name.
    EXPECT_EQ(status.systemError(), 10);
    EXPECT_TRUE(log.all().contains(QStringLiteral("BadAccess"))) << log.all().toStdString();
    // A later registration must still work after the refused one.
    ASSERT_TRUE(m_hotKeys->registerKey(3, kF10, 0).ok());
    EXPECT_EQ(activationsOfKey(QStringLiteral("F10")), std::vector<int>{3});
    // None of the variants stayed grabbed: with the other client gone the
    // key is nobody's.
    grabber.kill();
    // With the peer gone, F8 reaching the window shows that no variant of the refused grab stayed
    // held.
    EXPECT_TRUE(focusedWindowReceives(QStringLiteral("F8"), XK_F8));
}

TEST_F(HotKeysTest, ForegroundKeyIsHeldOnlyWhileInTheForeground)
{
    // A foreground key grabs nothing on registration: F5 still reaches the window until
    // setForeground(true) takes the grab, and setForeground(false) gives it back.
    ASSERT_TRUE(m_hotKeys->registerKey(1, 116, 0, GlobalHotKeys::Scope::Foreground).ok());
    EXPECT_TRUE(focusedWindowReceives(QStringLiteral("F5"), XK_F5));

    ASSERT_TRUE(m_hotKeys->setForeground(true).ok());
    EXPECT_EQ(activationsOfKey(QStringLiteral("F5")), std::vector<int>{1});
    EXPECT_FALSE(focusedWindowReceives(QStringLiteral("F5"), XK_F5));

    ASSERT_TRUE(m_hotKeys->setForeground(false).ok());
    EXPECT_TRUE(focusedWindowReceives(QStringLiteral("F5"), XK_F5));
    EXPECT_TRUE(activationsOfKey(QStringLiteral("F5")).empty());
}

TEST_F(HotKeysTest, ForegroundKeyHeldByAnotherClientFailsOnActivationOnly)
{
    // F10 is registered globally before the conflict, so the check at the end shows that it is
    // unaffected.
    ASSERT_TRUE(m_hotKeys->registerKey(2, kF10, 0).ok());
    X11PeerProcess grabber(
        {QStringLiteral("grab"), QString::number(XK_F8), QStringLiteral("none")});
    ASSERT_FALSE(grabber.waitForLine(QStringLiteral("grabbed")).isNull());
    // Registration succeeds despite the peer's grab on F8, because a foreground key is grabbed
    // only when setForeground(true) runs.
    ASSERT_TRUE(m_hotKeys->registerKey(3, 119, 0, GlobalHotKeys::Scope::Foreground).ok());

    const Status status = m_hotKeys->setForeground(true);

    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.errorCode(), ErrorCode::Refused);
    // The refused foreground grab leaves the global F10 working.
    EXPECT_EQ(activationsOfKey(QStringLiteral("F10")), std::vector<int>{2});
}

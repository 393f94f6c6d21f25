// Without an X11 connection (a run without a display, or the core-only
// modes) the X11 layer reports that it cannot work instead of crashing.
#include "platform/hotkeys.h"
#include "platform/windowmessages.h"

#include <gtest/gtest.h>

using namespace launcher;

TEST(X11WithoutDisplay, EveryCallFailsAsUnsupported)
{
    const std::unique_ptr<GlobalHotKeys> hotKeys = GlobalHotKeys::create();
    const Status registered = hotKeys->registerKey(2, 121, 0);
    ASSERT_FALSE(registered.ok());
    EXPECT_EQ(registered.errorCode(), ErrorCode::Unsupported);
    hotKeys->unregisterKey(2);

    const std::unique_ptr<WindowMessages> messages = WindowMessages::create();
    const Status sent = messages->send(1234, WindowMessage::Refresh, 0);
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.errorCode(), ErrorCode::Unsupported);
    EXPECT_FALSE(messages->listen(1234).ok());
    EXPECT_FALSE(messages->exists(1234));
    EXPECT_FALSE(messages->isDescendant(1234, 5678));
}

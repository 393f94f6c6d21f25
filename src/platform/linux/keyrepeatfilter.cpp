#include "platform/linux/keyrepeatfilter.h"

namespace launcher {
namespace {

// A release and the repeated press that follows it carry the same server
// time; a player cannot press again within this gap.
constexpr quint32 kRepeatGapMs = 2;
// Repeats come every few dozen milliseconds. A key still down after this
// long lost its release (a grab that ended while it was held), so a press
// then is a new one rather than a key that never works again.
constexpr quint32 kLostReleaseMs = 2000;

} // namespace

bool KeyRepeatFilter::press(quint8 keycode, quint32 time)
{
    KeyState& key = m_keys[keycode];
    // Unsigned differences survive the server clock's wrap-around.
    const bool repeat = key.down ? time - key.lastPress < kLostReleaseMs
                                 : key.released && time - key.lastRelease <= kRepeatGapMs;
    key.down = true;
    key.lastPress = time;
    return !repeat;
}

void KeyRepeatFilter::release(quint8 keycode, quint32 time)
{
    KeyState& key = m_keys[keycode];
    key.down = false;
    key.released = true;
    key.lastRelease = time;
}

} // namespace launcher

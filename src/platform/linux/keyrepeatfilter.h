#pragma once

#include <QtGlobal>

#include <map>

namespace launcher {

// Tells a player's key press from the server's auto-repeat, by X server
// time in milliseconds. Auto-repeat comes either as presses without a
// release between them, or, for clients that did not ask for detectable
// auto-repeat, as a release and a press at the same moment.
class KeyRepeatFilter
{
public:
    // True for a press the player made.
    bool press(quint8 keycode, quint32 time);
    void release(quint8 keycode, quint32 time);
    // Forgets the key, e.g. when its grab ends before its release arrives.
    void forget(quint8 keycode) { m_keys.erase(keycode); }

private:
    struct KeyState
    {
        bool down = false;
        bool released = false;
        quint32 lastPress = 0;
        quint32 lastRelease = 0;
    };
    std::map<quint8, KeyState> m_keys;
};

} // namespace launcher

#pragma once

#include "base/result.h"
#include "platform/linux/x11connection.h"

#include <memory>
#include <vector>

namespace launcher {

// A passive grab of one key with one set of modifiers on the root window,
// held in every Caps Lock / Num Lock combination so the locks do not
// change what the key does. Released with the object.
class KeyGrab
{
public:
    // All four variants, or none: a variant that another client holds
    // (BadAccess) fails the whole grab.
    static Result<std::unique_ptr<KeyGrab>> acquire(const X11Connection& x11, xcb_keycode_t keycode,
                                                    quint16 modifiers, quint16 numLockMask);
    ~KeyGrab();
    KeyGrab(const KeyGrab&) = delete;
    KeyGrab& operator=(const KeyGrab&) = delete;

    xcb_keycode_t keycode() const { return m_keycode; }

private:
    KeyGrab(const X11Connection& x11, xcb_keycode_t keycode);

    X11Connection m_x11;
    xcb_keycode_t m_keycode;
    std::vector<quint16> m_heldModifiers;
};

} // namespace launcher

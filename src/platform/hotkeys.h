#pragma once

#include "base/result.h"

#include <QObject>

#include <memory>

namespace launcher {

// Modifier flags of a hot key: the values the key-name parser produces.
enum HotKeyModifier : quint32 {
    HotKeyAlt = 1,
    HotKeyCtrl = 2,
    HotKeyShift = 4,
};

// Keys that reach the program whatever window has the keyboard focus.
// Keys are virtual-key codes (US layout: 'A' = 65, F1 = 112, ...), as the
// key-name table gives them. Grabs end with the object.
class GlobalHotKeys : public QObject
{
    Q_OBJECT

public:
    enum class Scope {
        // Held all the time.
        Anywhere,
        // Held only while setForeground(true) is in force, so other
        // applications keep the key while they are active.
        Foreground,
    };

    ~GlobalHotKeys() override = default;

    // Takes over id if it was registered. Fails, registering nothing, for
    // key code 0, a code without a key, or a key another client holds.
    virtual Status registerKey(int id, quint32 virtualKey, quint32 modifiers,
                               Scope scope = Scope::Anywhere) = 0;
    virtual void unregisterKey(int id) = 0;

    // The window calls this when it becomes, or stops being, the active
    // window; Foreground keys are grabbed and released accordingly. Fails
    // when a Foreground key could not be grabbed (the others still are).
    virtual Status setForeground(bool foreground) = 0;

    // The platform's implementation (X11). Without an X11 connection every
    // registration fails with ErrorCode::Unsupported.
    static std::unique_ptr<GlobalHotKeys> create();

signals:
    // Once per press: auto-repeat while the key is held does not repeat it.
    void activated(int id);
};

} // namespace launcher

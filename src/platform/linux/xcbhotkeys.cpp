#include "platform/hotkeys.h"

#include "platform/linux/keygrab.h"
#include "platform/linux/keyrepeatfilter.h"
#include "platform/linux/virtualkeys.h"
#include "platform/linux/x11connection.h"
#include "platform/linux/xcbkeyboard.h"
#include "platform/platformlogging.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <X11/keysym.h>

#include <map>
#include <optional>

namespace launcher {
namespace {

// Modifier bits an event may carry besides the locks and mouse buttons.
constexpr quint16 kModifierBits = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                  XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

struct Registration
{
    quint32 virtualKey = 0;
    quint32 modifiers = 0;
    GlobalHotKeys::Scope scope = GlobalHotKeys::Scope::Anywhere;
    quint16 xModifiers = 0;
    quint16 numLock = 0;
    std::vector<std::unique_ptr<KeyGrab>> grabs; // one per key carrying the keysym
};

// Passive grabs on the root window; the presses come to Qt's connection and
// are picked out here before Qt sees them.
class XcbHotKeys final : public GlobalHotKeys, public QAbstractNativeEventFilter
{
public:
    explicit XcbHotKeys(Result<X11Connection> x11) : m_x11(std::move(x11))
    {
        if (m_x11)
            QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~XcbHotKeys() override
    {
        if (m_x11)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    Status registerKey(int id, quint32 virtualKey, quint32 modifiers, Scope scope) override
    {
        unregisterKey(id);
        if (!m_x11)
            return m_x11.error();
        Registration registration{virtualKey, modifiers, scope, 0, 0, {}};
        if (Status grabbed = grabIfDue(registration); !grabbed) {
            qCWarning(lcPlatform).noquote()
                << "hot key" << id << "not registered:" << grabbed.errorText();
            return grabbed;
        }
        qCDebug(lcPlatform) << "hot key" << id << "registered: key" << virtualKey << "modifiers"
                            << modifiers;
        m_registrations.emplace(id, std::move(registration));
        return success();
    }

    void unregisterKey(int id) override
    {
        const auto found = m_registrations.find(id);
        if (found == m_registrations.end())
            return;
        releaseGrabs(found->second);
        m_registrations.erase(found);
    }

    Status setForeground(bool foreground) override
    {
        if (foreground == m_foreground)
            return success();
        m_foreground = foreground;
        Status result = success();
        for (auto& [id, registration] : m_registrations) {
            if (registration.scope != Scope::Foreground)
                continue;
            if (!foreground) {
                releaseGrabs(registration);
            } else if (Status grabbed = grabIfDue(registration); !grabbed) {
                qCWarning(lcPlatform).noquote()
                    << "hot key" << id << "not held:" << grabbed.errorText();
                result = std::move(grabbed);
            }
        }
        return result;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // A synthetic event (0x80) is another client's XSendEvent, never a key.
        switch (event->response_type) {
        case XCB_KEY_PRESS:
            return keyPressed(*reinterpret_cast<const xcb_key_press_event_t*>(event));
        case XCB_KEY_RELEASE:
            return keyReleased(*reinterpret_cast<const xcb_key_release_event_t*>(event));
        default:
            return false;
        }
    }

private:
    // Grabs the registration's keys unless its scope says not now.
    Status grabIfDue(Registration& registration)
    {
        const quint32 keysym = keysymForVirtualKey(registration.virtualKey);
        // Keycode 0 would be AnyKey: every key of the keyboard.
        if (keysym == 0)
            return fail(ErrorCode::InvalidInput,
                        QStringLiteral("key code %1 names no key").arg(registration.virtualKey));
        const XcbKeyboard keyboard(m_x11.value().connection);
        const std::vector<xcb_keycode_t> keycodes = keyboard.keycodes(keysym);
        if (keycodes.empty())
            return fail(ErrorCode::NotFound,
                        QStringLiteral("no key of this keyboard gives key code %1")
                            .arg(registration.virtualKey));
        registration.xModifiers = xModifiers(keyboard, registration.modifiers);
        registration.numLock = keyboard.modifierMask(XK_Num_Lock);
        if (registration.scope == Scope::Foreground && !m_foreground)
            return success();
        std::vector<std::unique_ptr<KeyGrab>> grabs;
        for (const xcb_keycode_t keycode : keycodes) {
            auto grab = KeyGrab::acquire(m_x11.value(), keycode, registration.xModifiers,
                                         registration.numLock);
            if (!grab)
                return grab.error(); // the grabs so far end with the vector
            grabs.push_back(std::move(grab).value());
        }
        registration.grabs = std::move(grabs);
        return success();
    }

    void releaseGrabs(Registration& registration)
    {
        for (const auto& grab : registration.grabs)
            m_repeats.forget(grab->keycode());
        registration.grabs.clear();
    }

    static quint16 xModifiers(const XcbKeyboard& keyboard, quint32 modifiers)
    {
        unsigned result = 0;
        if (modifiers & HotKeyShift)
            result |= XCB_MOD_MASK_SHIFT;
        if (modifiers & HotKeyCtrl)
            result |= XCB_MOD_MASK_CONTROL;
        if (modifiers & HotKeyAlt) {
            const unsigned alt = keyboard.modifierMask(XK_Alt_L);
            result |= alt != 0 ? alt : unsigned{XCB_MOD_MASK_1};
        }
        return static_cast<quint16>(result);
    }

    // The registration a press of this key with these modifiers belongs to.
    std::optional<int> findRegistration(xcb_keycode_t keycode, quint16 state) const
    {
        for (const auto& [id, registration] : m_registrations) {
            if ((state & kModifierBits & ~registration.numLock) != registration.xModifiers)
                continue;
            for (const auto& grab : registration.grabs) {
                if (grab->keycode() == keycode)
                    return id;
            }
        }
        return std::nullopt;
    }

    bool holds(xcb_keycode_t keycode) const
    {
        for (const auto& [id, registration] : m_registrations) {
            for (const auto& grab : registration.grabs) {
                if (grab->keycode() == keycode)
                    return true;
            }
        }
        return false;
    }

    bool keyPressed(const xcb_key_press_event_t& event)
    {
        if (event.event != m_x11.value().root || !holds(event.detail))
            return false;
        const std::optional<int> id = findRegistration(event.detail, event.state);
        if (m_repeats.press(event.detail, event.time) && id)
            emit activated(*id);
        return true;
    }

    bool keyReleased(const xcb_key_release_event_t& event)
    {
        if (event.event != m_x11.value().root || !holds(event.detail))
            return false;
        m_repeats.release(event.detail, event.time);
        return true;
    }

    Result<X11Connection> m_x11;
    std::map<int, Registration> m_registrations;
    KeyRepeatFilter m_repeats;
    bool m_foreground = false;
};

} // namespace

std::unique_ptr<GlobalHotKeys> GlobalHotKeys::create()
{
    return std::make_unique<XcbHotKeys>(qtX11Connection());
}

} // namespace launcher

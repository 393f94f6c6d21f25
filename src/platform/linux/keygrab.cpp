#include "platform/linux/keygrab.h"

#include "platform/platformlogging.h"

#include <algorithm>
#include <array>

namespace launcher {

KeyGrab::KeyGrab(const X11Connection& x11, xcb_keycode_t keycode) : m_x11(x11), m_keycode(keycode)
{
}

Result<std::unique_ptr<KeyGrab>> KeyGrab::acquire(const X11Connection& x11, xcb_keycode_t keycode,
                                                  quint16 modifiers, quint16 numLockMask)
{
    std::unique_ptr<KeyGrab> grab(new KeyGrab(x11, keycode));
    const std::array<quint16, 4> variants{
        modifiers, static_cast<quint16>(modifiers | XCB_MOD_MASK_LOCK),
        static_cast<quint16>(modifiers | numLockMask),
        static_cast<quint16>(modifiers | XCB_MOD_MASK_LOCK | numLockMask)};
    for (const quint16 variant : variants) {
        if (std::find(grab->m_heldModifiers.begin(), grab->m_heldModifiers.end(), variant) !=
            grab->m_heldModifiers.end())
            continue; // no Num Lock key: two variants coincide
        // Not owner_events: the press comes to us on the root window even
        // while one of our own windows has the focus.
        const auto cookie = xcb_grab_key_checked(x11.connection, 0, x11.root, variant, keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (const XcbError error = checkRequest(x11.connection, cookie)) {
            const QString what =
                QStringLiteral("key %1 with modifiers 0x%2").arg(keycode).arg(variant, 0, 16);
            if (error->error_code == kBadAccess)
                return fail(ErrorCode::Refused,
                            what + QStringLiteral(" is grabbed by another client (BadAccess)"),
                            kBadAccess);
            return fail(ErrorCode::Failed,
                        what +
                            QStringLiteral(": grab failed with X error %1").arg(error->error_code),
                        error->error_code);
        }
        grab->m_heldModifiers.push_back(variant);
    }
    return grab;
}

KeyGrab::~KeyGrab()
{
    for (const quint16 variant : m_heldModifiers)
        xcb_ungrab_key(m_x11.connection, m_keycode, m_x11.root, variant);
    xcb_flush(m_x11.connection);
    qCDebug(lcPlatform) << "released grab of key" << m_keycode;
}

} // namespace launcher

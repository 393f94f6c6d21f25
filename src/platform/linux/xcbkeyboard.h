#pragma once

#include <xcb/xcb.h>

#include <QtGlobal>

#include <vector>

struct _XCBKeySymbols;

namespace launcher {

// A snapshot of the server's keyboard and modifier mapping.
class XcbKeyboard
{
public:
    explicit XcbKeyboard(xcb_connection_t* connection);
    ~XcbKeyboard();
    XcbKeyboard(const XcbKeyboard&) = delete;
    XcbKeyboard& operator=(const XcbKeyboard&) = delete;

    // Every key that carries keysym, in any column.
    std::vector<xcb_keycode_t> keycodes(quint32 keysym) const;
    // The modifier bit a key with this keysym sets (Num_Lock: usually Mod2);
    // 0 when no such key is a modifier.
    quint16 modifierMask(quint32 keysym) const;

private:
    _XCBKeySymbols* m_symbols;
    std::vector<xcb_keycode_t> m_modifierMap; // 8 rows of m_keysPerModifier
    quint8 m_keysPerModifier = 0;
};

} // namespace launcher

#include "platform/linux/xcbkeyboard.h"

#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace launcher {

XcbKeyboard::XcbKeyboard(xcb_connection_t* connection)
    : m_symbols(xcb_key_symbols_alloc(connection))
{
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr),
        &std::free);
    if (!reply)
        return;
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(reply.get());
    m_keysPerModifier = reply->keycodes_per_modifier;
    m_modifierMap.assign(keys, keys + 8 * m_keysPerModifier);
}

XcbKeyboard::~XcbKeyboard()
{
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

std::vector<xcb_keycode_t> XcbKeyboard::keycodes(quint32 keysym) const
{
    std::vector<xcb_keycode_t> result;
    if (!m_symbols || keysym == 0)
        return result;
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> found(
        xcb_key_symbols_get_keycode(m_symbols, keysym), &std::free);
    for (const xcb_keycode_t* code = found.get(); code && *code != XCB_NO_SYMBOL; ++code) {
        if (std::find(result.begin(), result.end(), *code) == result.end())
            result.push_back(*code);
    }
    return result;
}

quint16 XcbKeyboard::modifierMask(quint32 keysym) const
{
    const std::vector<xcb_keycode_t> keys = keycodes(keysym);
    for (std::size_t index = 0; index < m_modifierMap.size(); ++index) {
        if (std::find(keys.begin(), keys.end(), m_modifierMap[index]) != keys.end())
            return static_cast<quint16>(1U << (index / m_keysPerModifier));
    }
    return 0;
}

} // namespace launcher

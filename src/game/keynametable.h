#pragma once

#include <QString>

#include <map>

namespace launcher {

// Modifier flags of a hot key, as the key registration takes them.
inline constexpr quint32 kModAlt = 1;
inline constexpr quint32 kModCtrl = 2;
inline constexpr quint32 kModShift = 4;

// Key names of the settings file and their virtual-key codes (US layout).
class KeyNameTable
{
public:
    KeyNameTable();

    // 0 when the name is unknown. Names are exact: case and blanks matter.
    quint32 code(const QString& name) const;
    std::size_t size() const { return m_nameToKey.size(); }

private:
    std::map<QString, quint32> m_nameToKey;
};

struct HotKey
{
    quint32 modifiers = 0;
    quint32 key = 0;
};

// Whether the key types a character when pressed alone: letters, digits,
// punctuation, space and the number pad's digits and signs.
bool typesCharacter(quint32 virtualKey);

// "Ctrl+Shift+A" style text: every part before a "+" may add a modifier, the
// last part is looked up as a key name. No trimming, no case folding.
HotKey parseHotKeyText(const KeyNameTable& table, QString text);

} // namespace launcher

#include "game/keynametable.h"

#include <algorithm>
#include <iterator>

namespace launcher {

KeyNameTable::KeyNameTable()
{
    const std::pair<const char*, quint32> named[] = {
        {"Alt", 18},      {"Ctrl", 17},  {"Shift", 16},   {"Space", 32},  {"PageUp", 33},
        {"PageDown", 34}, {"End", 35},   {"Home", 36},    {"Left", 37},   {"Up", 38},
        {"Right", 39},    {"Down", 40},  {"Insert", 45},  {"Delete", 46}, {"Num*", 106},
        {"Num+", 107},    {"Num-", 109}, {"NumDel", 110}, {"Num/", 111},  {";", 186},
        {"+", 187},       {",", 188},    {"-", 189},      {".", 190},     {"/", 191},
        {"`", 192},       {"[", 219},    {"\\", 220},     {"]", 221},     {"'", 222},
    };
    for (const auto& [name, code] : named)
        m_nameToKey.emplace(QString::fromLatin1(name), code);
    for (char16_t c = u'0'; c <= u'9'; ++c) {
        m_nameToKey.emplace(QString(QChar(c)), quint32(c));
        m_nameToKey.emplace(QStringLiteral("Num") + QChar(c), quint32(96 + (c - u'0')));
    }
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        m_nameToKey.emplace(QString(QChar(c)), quint32(c));
    for (quint32 n = 1; n <= 12; ++n)
        m_nameToKey.emplace(QStringLiteral("F%1").arg(n), 111 + n);
}

quint32 KeyNameTable::code(const QString& name) const
{
    const auto found = m_nameToKey.find(name);
    return found == m_nameToKey.end() ? 0 : found->second;
}

bool typesCharacter(quint32 virtualKey)
{
    const std::pair<quint32, quint32> ranges[] = {
        {32, 32},   // Space
        {48, 57},   // 0 to 9
        {65, 90},   // A to Z
        {96, 111},  // the number pad: Num0 to Num9, * + separator - . /
        {186, 192}, // ; + , - . / `
        {219, 222}, // [ \ ] '
    };
    return std::any_of(std::begin(ranges), std::end(ranges), [virtualKey](const auto& range) {
        return virtualKey >= range.first && virtualKey <= range.second;
    });
}

HotKey parseHotKeyText(const KeyNameTable& table, QString text)
{
    HotKey result;
    while (!text.isEmpty() && text.contains(u'+')) {
        const qsizetype plus = text.indexOf(u'+');
        const QString token = text.left(plus);
        text = text.mid(plus + 1);
        if (token == QLatin1String("Alt"))
            result.modifiers |= kModAlt;
        else if (token == QLatin1String("Ctrl"))
            result.modifiers |= kModCtrl;
        else if (token == QLatin1String("Shift"))
            result.modifiers |= kModShift;
    }
    result.key = table.code(text);
    return result;
}

} // namespace launcher

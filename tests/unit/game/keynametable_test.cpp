/*
 * Checks the key-name table, the hot-key text parser and the typing-key test against fixed name
 * and code pairs. Each test builds one KeyNameTable and either looks names up in it or passes it
 * to parseHotKeyText, which the expectations show splitting on '+', turning leading parts into
 * modifier bits and looking the last part up in the table. typesCharacter is fed codes that the
 * table returned.
 */
#include "game/keynametable.h"

#include <gtest/gtest.h>

using namespace launcher;

TEST(KeyNameTable, HoldsThe88NamesWithTheirCodes)
{
    const KeyNameTable table;
    // Lookups are exact, and a miss gives 0: wrong case ("a", "f1"), a leading space or an unknown
    // name such as "F13".
    EXPECT_EQ(table.size(), 88u);
    const std::pair<const char*, quint32> cases[] = {
        {"Alt", 18},     {"Ctrl", 17},  {"Shift", 16},  {"Space", 32},  {"PageUp", 33},
        {"Home", 36},    {"Down", 40},  {"Insert", 45}, {"Delete", 46}, {"0", 48},
        {"9", 57},       {"A", 65},     {"Z", 90},      {"F1", 112},    {"F12", 123},
        {"Num0", 96},    {"Num9", 105}, {"Num*", 106},  {"Num+", 107},  {"Num-", 109},
        {"NumDel", 110}, {"Num/", 111}, {";", 186},     {"+", 187},     {",", 188},
        {"-", 189},      {".", 190},    {"/", 191},     {"`", 192},     {"[", 219},
        {"\\", 220},     {"]", 221},    {"'", 222},     {"a", 0},       {"F13", 0},
        {"f1", 0},       {" A", 0},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(table.code(QString::fromUtf8(name)), code) << name;
}

TEST(ParseHotKeyText, SplitsModifiersAndLooksUpTheLastPart)
{
    struct Case
    {
        const char* text;
        quint32 modifiers;
        quint32 key;
    };
    // The expected modifiers treat Alt as 1, Ctrl as 2 and Shift as 4, ORed together.
    // "Ctrl+Shift+A" gives 6 with key 65, and a repeated Alt stays 1. In "Shift+Ctrl" the last
    // part is the key 17, with Shift's 4. Unknown leading parts like "Foo" are ignored. Any text
    // whose last part is not a name, such as "Ctrl+", "Num+", "ctrl+a" or "Ctrl + A", gives key 0.
    const Case cases[] = {
        {"F10", 0, 121},
        {"F11", 0, 122},
        {"Ctrl+Shift+A", 6, 65},
        {"Alt+Alt+F4", 1, 115},
        {"Shift+Ctrl", 4, 17},
        {"ctrl+a", 0, 0},
        {"Ctrl + A", 0, 0},
        {"Ctrl++", 2, 0},
        {"+", 0, 0},
        {"Num+", 0, 0},
        {"", 0, 0},
        {"0", 0, 48},
        {"Num/", 0, 111},
        {"NumDel", 0, 110},
        {"Foo+Alt+Ctrl+Shift+Z", 7, 90},
        {"Ctrl+", 2, 0},
    };
    const KeyNameTable table;
    for (const Case& c : cases) {
        const HotKey hotKey = parseHotKeyText(table, QString::fromUtf8(c.text));
        EXPECT_EQ(hotKey.modifiers, c.modifiers) << c.text;
        EXPECT_EQ(hotKey.key, c.key) << c.text;
    }
}

TEST(TypesCharacter, TypingKeysButNotFunctionNavigationOrModifierKeys)
{
    const std::pair<const char*, bool> cases[] = {
        {"A", true},       {"Z", true},       {"0", true},     {"9", true},      {"Space", true},
        {";", true},       {"+", true},       {"`", true},     {"[", true},      {"\\", true},
        {"'", true},       {"Num0", true},    {"Num9", true},  {"Num*", true},   {"Num/", true},
        {"NumDel", true},  {"F1", false},     {"F10", false},  {"F12", false},   {"Left", false},
        {"Down", false},   {"PageUp", false}, {"Home", false}, {"End", false},   {"Insert", false},
        {"Delete", false}, {"Alt", false},    {"Ctrl", false}, {"Shift", false},
    };
    const KeyNameTable table;
    for (const auto& [name, types] : cases) {
        const quint32 code = table.code(QString::fromUtf8(name));
        ASSERT_NE(code, 0u) << name;
        EXPECT_EQ(typesCharacter(code), types) << name;
    }
    // Code 0, which the table returns for unknown names, never counts as typing.
    EXPECT_FALSE(typesCharacter(0));
}

/*
 * Turns the boss and full-screen key texts from settings into global grabs, plus a fixed F5
 * refresh grab. Empty texts, texts that name no key, duplicate combinations and unmodified
 * character boss keys are refused. Only grabs that GlobalHotKeys accepts are recorded, and the
 * destructor releases exactly those. Activations arrive as numeric ids and become signals; refresh
 * and full screen fire only while setForeground was last given true.
 */
#include "game/gamehotkeys.h"

#include "game/gamelogging.h"
#include "settings/settingsfile.h"

#include <algorithm>

namespace launcher {

namespace {

constexpr quint32 kF5 = 116;

const char* nameOf(GameHotKeys::Id id)
{
    switch (id) {
    case GameHotKeys::RefreshKey:
        return "refresh key";
    case GameHotKeys::BossKey:
        return "boss key";
    case GameHotKeys::FullScreenKey:
        return "full-screen key";
    }
    return "hot key";
}

} // namespace

GameHotKeys::GameHotKeys(GlobalHotKeys& keys, QObject* parent) : QObject(parent), m_keys(keys)
{
    connect(&m_keys, &GlobalHotKeys::activated, this, &GameHotKeys::onActivated);
}

GameHotKeys::~GameHotKeys()
{
    // Refused or failed keys were never recorded, so no id is released that was not grabbed.
    for (const Registered& registered : m_registered)
        m_keys.unregisterKey(registered.id);
}

void GameHotKeys::registerFromSettings()
{
    registerKeys(
        readSetting(QStringLiteral("Setting"), QStringLiteral("screentoggle"), QStringLiteral("0")),
        readSetting(QStringLiteral("Setting"), QStringLiteral("fullscreen"), QStringLiteral("0")));
}

void GameHotKeys::registerKeys(const QString& bossText, const QString& fullScreenText)
{
    // One table serves both texts; the refresh key is fixed and needs no parsing.
    const KeyNameTable table;
    // Order decides duplicates: the boss key registers first, so a full-screen text naming the
    // same combination loses to it.
    registerText(BossKey, table, bossText, GlobalHotKeys::Scope::Anywhere);
    registerText(FullScreenKey, table, fullScreenText, GlobalHotKeys::Scope::Foreground);
    registerKey(RefreshKey, HotKey{0, kF5}, GlobalHotKeys::Scope::Foreground);
}

void GameHotKeys::registerText(Id id, const KeyNameTable& table, const QString& text,
                               GlobalHotKeys::Scope scope)
{
    if (text.isEmpty()) {
        qCInfo(lcGame) << nameOf(id) << "is empty: no key registered";
        return;
    }
    const HotKey key = parseHotKeyText(table, text);
    // Key code 0 is how the parse reports a text that named no key.
    if (key.key == 0) {
        qCWarning(lcGame).noquote() << nameOf(id) << QStringLiteral("\"%1\"").arg(text)
                                    << "names no key: nothing registered";
        return;
    }
    // Held everywhere, a plain typing key would be lost to every program:
    // each "0" typed into a password field would toggle the game.
    if (scope == GlobalHotKeys::Scope::Anywhere && key.modifiers == 0 && typesCharacter(key.key)) {
        qCWarning(lcGame).noquote()
            << nameOf(id) << QStringLiteral("\"%1\"").arg(text)
            << "types a character and would be taken from every program: nothing registered "
               "(add Ctrl, Alt or Shift, or use a function key)";
        return;
    }
    registerKey(id, key, scope);
}

void GameHotKeys::registerKey(Id id, HotKey key, GlobalHotKeys::Scope scope)
{
    // The same combination twice would share one grab; the first keeps it.
    const auto taken = std::find_if(m_registered.begin(), m_registered.end(), [&](const auto& r) {
        // Equality is key plus modifiers only; a combination already taken under another scope
        // still counts as taken.
        return r.key.key == key.key && r.key.modifiers == key.modifiers;
    });
    if (taken != m_registered.end()) {
        qCWarning(lcGame) << nameOf(id) << "is the key of the" << nameOf(taken->id)
                          << "already: not registered";
        return;
    }
    if (const Status status = m_keys.registerKey(id, key.key, key.modifiers, scope); !status) {
        // Another program holds it: the key stays without effect.
        qCWarning(lcGame).noquote() << nameOf(id) << "not registered:" << status.errorText();
        return;
    }
    qCInfo(lcGame) << nameOf(id) << "registered: key" << key.key << "modifiers" << key.modifiers;
    // Recorded only after the platform grab succeeds, which keeps the destructor's release list
    // exact.
    m_registered.push_back({id, key});
}

void GameHotKeys::setForeground(bool foreground)
{
    // A repeated value changes nothing and skips the platform call.
    if (foreground == m_foreground)
        return;
    m_foreground = foreground;
    qCDebug(lcGame) << (foreground ? "game window active" : "game window inactive");
    // A failed switch of the foreground grabs is only logged; m_foreground has already changed.
    logAndContinue(lcGame, m_keys.setForeground(foreground), "foreground keys:");
}

void GameHotKeys::onActivated(int id)
{
    qCDebug(lcGame) << "hot key" << id << "pressed";
    switch (id) {
    case BossKey:
        emit bossKeyPressed();
        break;
    case RefreshKey:
        // Refresh and full screen are dropped unless the game window was last reported as
        // foreground.
        if (m_foreground)
            emit refreshPressed();
        break;
    case FullScreenKey:
        if (m_foreground)
            emit fullScreenPressed();
        break;
    default:
        break;
    }
}

} // namespace launcher

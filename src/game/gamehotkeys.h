#pragma once

#include "game/keynametable.h"
#include "platform/hotkeys.h"

#include <QObject>
#include <QString>

#include <vector>

namespace launcher {

// The game window's three hot keys. The boss key acts whatever window is
// active; refresh (F5) and full screen act only while the game window or
// one of its pop-ups is, and are grabbed only then, so other applications
// keep those keys.
class GameHotKeys : public QObject
{
    Q_OBJECT
public:
    enum Id { RefreshKey = 1, BossKey = 2, FullScreenKey = 3 };

    // keys is not owned and outlives this object. The grabs end with it.
    explicit GameHotKeys(GlobalHotKeys& keys, QObject* parent = nullptr);
    ~GameHotKeys() override;

    // "screentoggle" and "fullscreen" of section "Setting", default "0".
    void registerFromSettings();
    // An empty text registers no key; one that names no key registers
    // nothing either (key code 0 would grab the whole keyboard on X11), nor
    // does a boss key that types a character without a modifier.
    void registerKeys(const QString& bossText, const QString& fullScreenText);

    void setForeground(bool foreground);

signals:
    void refreshPressed();
    void bossKeyPressed();
    void fullScreenPressed();

private:
    void registerText(Id id, const KeyNameTable& table, const QString& text,
                      GlobalHotKeys::Scope scope);
    void registerKey(Id id, HotKey key, GlobalHotKeys::Scope scope);
    void onActivated(int id);

    struct Registered
    {
        Id id;
        HotKey key;
    };

    GlobalHotKeys& m_keys;
    std::vector<Registered> m_registered;
    bool m_foreground = false;
};

} // namespace launcher

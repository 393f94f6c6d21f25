#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

namespace launcher {

// The game window's tray icon (the product icon, the launcher title as tooltip) and
// its menu. It works with a StatusNotifierItem host and with an XEmbed tray;
// Qt picks whichever the desktop offers.
class GameTrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit GameTrayIcon(QObject* parent = nullptr);

    void show();
    // Removes the icon from the tray at once.
    void remove();
    bool isShown() const { return m_icon.isVisible(); }
    // Where the icon sits on the screen; empty while no tray holds it.
    QRect iconGeometry() const { return m_icon.geometry(); }

    QMenu* menu() { return &m_menu; }

signals:
    // A left press on the icon.
    void showWindowRequested();
    void toggleVisibleRequested();
    void cleanCacheRequested();
    void exitRequested();

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QMenu m_menu;
    QSystemTrayIcon m_icon;
};

} // namespace launcher

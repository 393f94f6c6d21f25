/*
 * Builds the tray icon's three-entry menu, each action forwarded as a signal, and turns a left
 * press on the icon into a request to show the window. show() and remove() only change visibility,
 * so the same icon and menu can come back after a removal.
 */
#include "game/gametrayicon.h"

#include "base/imageids.h"
#include "base/productstrings.h"
#include "game/gamelogging.h"
#include "widgets/imageresources.h"

namespace launcher {

GameTrayIcon::GameTrayIcon(QObject* parent) : QObject(parent)
{
    m_menu.setTitle(QStringLiteral(u"隐藏/显示(F10)"));
    connect(m_menu.addAction(QStringLiteral(u"隐藏/显示(F10)")), &QAction::triggered, this,
            &GameTrayIcon::toggleVisibleRequested);
    connect(m_menu.addAction(QStringLiteral(u"清理缓存")), &QAction::triggered, this,
            &GameTrayIcon::cleanCacheRequested);
    connect(m_menu.addAction(QStringLiteral(u"退出")), &QAction::triggered, this,
            &GameTrayIcon::exitRequested);
    m_icon.setIcon(loadIconResource(images::kProductIcon));
    m_icon.setToolTip(productString(ids::LauncherTitle));
    m_icon.setContextMenu(&m_menu);
    connect(&m_icon, &QSystemTrayIcon::activated, this, &GameTrayIcon::onActivated);
}

void GameTrayIcon::show()
{
    // The icon is shown anyway; the warning only notes that no tray exists yet.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCWarning(lcGame) << "no system tray on this desktop yet; the icon shows once one starts";
    m_icon.show();
    qCDebug(lcGame) << "tray icon added";
}

void GameTrayIcon::remove()
{
    // Already hidden returns early, so repeated removals log nothing.
    if (!m_icon.isVisible())
        return;
    m_icon.hide();
    qCDebug(lcGame) << "tray icon removed";
}

void GameTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Other activation reasons, such as a double click or the context menu, emit nothing.
    if (reason == QSystemTrayIcon::Trigger)
        emit showWindowRequested();
}

} // namespace launcher

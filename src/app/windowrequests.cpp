#include "app/windowrequests.h"

#include "app/applogging.h"
#include "game/gamewindow.h"
#include "instance/instanceprotocol.h"
#include "instance/instanceserver.h"
#include "login/logindialog.h"
#include "login/serverselectionwindow.h"

#include <QWindow>

namespace launcher {

WindowRequests::WindowRequests(InstanceServer& server)
{
    server.setHandler(requests::kRaise, [this](const QByteArray&) { return raise(); });
    server.setHandler(requests::kToggle, [this](const QByteArray&) { return toggle(); });
}

Result<QByteArray> WindowRequests::raise()
{
    if (m_game) {
        // Minimised by its own button, it comes back in its layout as on the
        // boss key; hidden by the boss key or the tray, as from the tray.
        if (m_game->isMinimizedByButton())
            m_game->toggleBossKey();
        else
            m_game->showAndRaise();
        qCInfo(lcApp) << "another start: the game window brought to the front";
    } else if (m_login) {
        // Qt's minimised mark can lag the window manager's; asking for the
        // minimised state first makes the normal state a real change, which
        // maps an iconified window again.
        const QWindow* handle = m_login->windowHandle();
        qCDebug(lcApp) << "server selection: minimised" << m_login->isMinimized() << "| exposed"
                       << (handle && handle->isExposed()) << "| visible" << m_login->isVisible();
        if (!m_login->isMinimized() && handle && !handle->isExposed())
            m_login->setWindowState(m_login->windowState() | Qt::WindowMinimized);
        if (m_login->isMinimized())
            m_login->showNormal();
        m_login->show();
        m_login->raise();
        m_login->activateWindow();
        if (m_login->loginDialog()->isVisible())
            m_login->loginDialog()->raise();
        qCInfo(lcApp) << "another start: the server selection brought to the front";
    }
    return QByteArray();
}

Result<QByteArray> WindowRequests::toggle()
{
    if (!m_game)
        return fail(ErrorCode::NotFound, QStringLiteral("no game window yet"));
    m_game->toggleBossKey();
    qCInfo(lcApp) << "toggle asked: the game window is"
                  << (m_game->isVisible() ? "shown" : "hidden");
    return QByteArray();
}

} // namespace launcher

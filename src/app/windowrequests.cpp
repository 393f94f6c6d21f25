#include "app/windowrequests.h"

#include "app/applogging.h"
#include "game/gamewindow.h"
#include "instance/instanceprotocol.h"
#include "instance/instanceserver.h"
#include "login/logindialog.h"
#include "login/serverselectionwindow.h"
#include "platform/windowmessages.h"

namespace launcher {

WindowRequests::WindowRequests(InstanceServer& server) : m_windows(WindowMessages::create())
{
    server.setHandler(requests::kRaise, [this](const QByteArray&) { return raise(); });
    server.setHandler(requests::kToggle, [this](const QByteArray&) { return toggle(); });
}

WindowRequests::~WindowRequests() = default;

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
        raiseLoginWindow();
    }
    return QByteArray();
}

void WindowRequests::raiseLoginWindow()
{
    // Qt's idea of the window's state lags the window manager's while the
    // events that tell it still wait in its queue, and Qt maps the window
    // again only when both agree. The display server knows at once; mapping
    // an iconified window is how a client asks for it back.
    const auto id = static_cast<WindowId>(m_login->winId());
    const bool iconic = m_windows->isIconic(id);
    qCDebug(lcApp) << "server selection: minimised" << m_login->isMinimized() << "| iconic"
                   << iconic << "| visible" << m_login->isVisible();
    if (iconic) {
        const Status shown = m_windows->deiconify(id);
        if (!shown)
            qCWarning(lcApp) << "server selection not shown again:" << shown.errorText();
    } else if (m_login->isMinimized()) {
        m_login->showNormal();
    }
    m_login->show();
    m_login->raise();
    m_login->activateWindow();
    if (m_login->loginDialog()->isVisible())
        m_login->loginDialog()->raise();
    qCInfo(lcApp) << "another start: the server selection brought to the front";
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

#include "game/secondarygamewindow.h"

#include "base/loggedtext.h"
#include "browser/gameview.h"
#include "game/gamelogging.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWindow>

namespace launcher {

SecondaryGameWindow::SecondaryGameWindow(WindowId host, const QUrl& address,
                                         QWebEngineProfile* profile, WindowMessages& messages)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_host(host), m_messages(messages)
{
    m_view = new GameView(profile, this);
    m_view->load(address);
    qCInfo(lcGame).noquote() << "secondary game window for host" << host << "opens"
                             << QStringLiteral("\"%1\"").arg(loggedUrl(address));
    connect(&m_messages, &WindowMessages::received, this, &SecondaryGameWindow::onMessage);
}

SecondaryGameWindow::~SecondaryGameWindow()
{
    if (m_own != 0)
        m_messages.stopListening(m_own);
}

bool SecondaryGameWindow::attach()
{
    if (!m_messages.exists(m_host)) {
        qCWarning(lcGame) << "host window" << m_host << "does not exist";
        return false;
    }
    m_own = static_cast<WindowId>(winId());
    logAndContinue(lcGame, m_messages.listen(m_own), "host messages:");
    // Placed before it becomes a child, so it never shows as a window of
    // its own and the window manager never takes it.
    fitToHost(false);
    // The host's stand-in lives as long as the process: deleting it would
    // delete this window's handle, its child.
    windowHandle()->setParent(QWindow::fromWinId(m_host));
    show();
    logAndContinue(lcGame, m_messages.send(m_host, WindowMessage::Attach, m_own), "attach:");
    qCInfo(lcGame) << "attached to host window" << m_host << "as window" << m_own;
    return true;
}

void SecondaryGameWindow::onMessage(WindowId window, WindowMessage message, quint32 number)
{
    if (window != m_own)
        return;
    if (message == WindowMessage::Refresh && m_view) {
        qCInfo(lcGame) << "host asks for a reload";
        m_view->refresh();
    } else if (message == WindowMessage::Resize) {
        fitToHost(number == 1);
        if (!isVisible())
            show();
    }
}

void SecondaryGameWindow::fitToHost(bool wholeArea)
{
    const QSize host = m_messages.size(m_host);
    if (host.isEmpty())
        return;
    const int top = wholeArea ? 0 : kBandHeight;
    setGeometry(0, top, host.width(), host.height() - top);
    qCDebug(lcGame) << "fitted to the host:" << geometry();
}

void SecondaryGameWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_view)
        m_view->setGeometry(rect());
}

void SecondaryGameWindow::closeEvent(QCloseEvent* e)
{
    qCInfo(lcGame) << "secondary game window closes";
    delete m_view;
    m_view = nullptr;
    e->accept();
    // quit() would not end the loop: the window is no top-level window.
    QCoreApplication::exit(0);
}

} // namespace launcher

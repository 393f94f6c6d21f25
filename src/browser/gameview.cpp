#include "browser/gameview.h"

#include "browser/browserlogging.h"
#include "browser/childfilter.h"
#include "browser/gamepage.h"
#include "browser/pagepermissions.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace launcher {

namespace {

bool isRightButtonEvent(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    // The release of a press the page never saw.
    case QEvent::MouseButtonRelease:
        return static_cast<const QMouseEvent*>(e)->button() == Qt::RightButton;
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// What gives a page the player's user activation.
bool isPlayerInput(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

} // namespace

GameView::GameView(QWebEngineProfile* profile, QWidget* parent)
    : QWebEngineView(parent), m_page(new GamePage(profile, this))
{
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Input reaches the page through the focus proxy, which a navigation
    // may replace.
    filterWidgetChildren(this, this);
    m_reloadCheck.setSingleShot(true);
    m_reloadCheck.setInterval(kReloadCheckMs);
    connect(&m_reloadCheck, &QTimer::timeout, this, &GameView::onReloadCheck);
    connect(m_page, &WebPage::loadCompleted, &m_reloadCheck, &QTimer::stop);
}

void GameView::reloadUntilLoaded()
{
    m_reloadAttempts = 1;
    refresh();
    m_reloadCheck.start();
}

void GameView::onReloadCheck()
{
    if (m_reloadAttempts >= kReloadAttempts) {
        qCWarning(lcBrowser) << "the game page did not load again after" << m_reloadAttempts
                             << "reloads";
        return;
    }
    ++m_reloadAttempts;
    qCDebug(lcBrowser) << "the game page is still loading; reloading again";
    refresh();
    m_reloadCheck.start();
}

void GameView::refresh()
{
    qCDebug(lcBrowser) << "refreshing the game page";
    m_page->triggerAction(QWebEnginePage::Reload);
}

void GameView::onPlayerInput(const QInputEvent* e)
{
    PagePermissions* permissions = m_page->permissions();
    permissions->notePlayerInput();
    // The engine leaves element full screen to its embedder; the key still
    // reaches the page, which releases a locked pointer on it.
    if (e->type() == QEvent::KeyPress &&
        static_cast<const QKeyEvent*>(e)->key() == Qt::Key_Escape &&
        permissions->isElementFullScreen()) {
        qCDebug(lcBrowser) << "Escape leaves the page's element full screen";
        m_page->triggerAction(QWebEnginePage::ExitFullScreen);
    }
}

bool GameView::eventFilter(QObject* watched, QEvent* e)
{
    if (isRightButtonEvent(e))
        return true;
    if (isPlayerInput(e))
        onPlayerInput(static_cast<const QInputEvent*>(e));
    return QWebEngineView::eventFilter(watched, e);
}

} // namespace launcher

#include "game/gamewindow.h"

#include "base/loggedtext.h"
#include "base/productstrings.h"
#include "browser/gamepage.h"
#include "browser/gameview.h"
#include "browser/nextframe.h"
#include "browser/pagepermissions.h"
#include "game/busyoverlay.h"
#include "game/cachecleaner.h"
#include "game/gamehotkeys.h"
#include "game/gamelogging.h"
#include "game/gamequestions.h"
#include "game/gametrayicon.h"
#include "platform/processstarter.h"
#include "widgets/imagebutton.h"
#include "widgets/windowdrag.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace launcher {

namespace {

// After a restore from the task bar the window manager places the window
// first; the work area is applied again this much later.
constexpr int kRefitDelayMs = 10;
// How long the window waits for the engine to begin the game page's
// navigation before it shows anyway.
constexpr int kShowBoundMs = 500;
// What a secondary game window gets to handle a close before the host goes.
constexpr unsigned long kCloseGraceMs = 50;

using Button = TitleBand::Button;

const char* layoutName(Layout layout)
{
    switch (layout) {
    case Layout::Maximized:
        return "maximised";
    case Layout::Restored:
        return "restored";
    case Layout::FullScreen:
        return "full screen";
    }
    return "";
}

} // namespace

GameWindow::GameWindow(const GameWindowSetup& setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_setup(setup)
{
    m_view = new GameView(m_setup.profile, this);
    // An empty page first: the view makes its scene now, so the native
    // window is made for it once and not again when the view first shows.
    connect(
        m_view->gamePage(), &WebPage::loadCompleted, this,
        [this] {
            m_blankLoaded = true;
            if (m_preparing)
                finishAfterNextFrame();
        },
        Qt::SingleShotConnection);
    m_view->load(QUrl(QStringLiteral("about:blank")));
    connect(m_view->gamePage()->permissions(), &PagePermissions::elementFullScreenChanged, this,
            &GameWindow::onPageFullScreen);

    setWindowTitle(productString(ids::LauncherTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_bandImage = m_band.compose(1);
    createButtons();
    m_tray = new GameTrayIcon(this);
    connectTray();
    m_overlay = new BusyOverlay(this);
    m_cleaner = new CacheCleaner(m_setup.profile, this);
    connect(m_cleaner, &CacheCleaner::started, m_overlay, &BusyOverlay::start);
    connect(m_cleaner, &CacheCleaner::finished, this, [this] {
        m_overlay->stop();
        // The cleaning cut the page off its server; a page loaded
        // again uses the engine's new connection.
        m_view->reloadUntilLoaded();
    });

    m_refitTimer.setSingleShot(true);
    m_refitTimer.setInterval(kRefitDelayMs);
    connect(&m_refitTimer, &QTimer::timeout, this, [this] { step(LayoutEvent::TaskBarRestore); });
    // The window follows the pointer itself: the window manager's move
    // (startSystemMove) left openbox holding the pointer without moving.
    // A double-click toggles the zoom instead of dragging.
    new WindowDrag(this, [this](const QMouseEvent& press) {
        return press.type() == QEvent::MouseButtonPress && !m_layout.zoomed();
    });

    resize(kRestoredSize);
    const QRect screenArea = screen()->geometry();
    m_restoredGeometry = QRect(QPoint(), kRestoredSize);
    m_restoredGeometry.moveCenter(screenArea.center());
    setGeometry(m_restoredGeometry);
    applyLayout();
    if (m_setup.messages)
        listenForSecondaryWindow();
}

GameWindow::~GameWindow()
{
    disconnect(qGuiApp, nullptr, this, nullptr);
    if (m_ownWindow != 0)
        m_setup.messages->stopListening(m_ownWindow);
}

void GameWindow::registerHotKeys()
{
    m_hotKeys = new GameHotKeys(*m_setup.hotKeys, this);
    connect(m_hotKeys, &GameHotKeys::refreshPressed, this, &GameWindow::refresh);
    connect(m_hotKeys, &GameHotKeys::bossKeyPressed, this, &GameWindow::toggleBossKey);
    connect(m_hotKeys, &GameHotKeys::fullScreenPressed, this, &GameWindow::toggleFullScreen);
    m_hotKeys->registerFromSettings();
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &GameWindow::onFocusWindowChanged);
    onFocusWindowChanged(QGuiApplication::focusWindow());
}

void GameWindow::onFocusWindowChanged(QWindow* focus)
{
    // The window itself or one of its own pop-ups (question boxes).
    bool ours = false;
    for (QWindow* window = focus; window && !ours; window = window->transientParent())
        ours = window == windowHandle();
    m_hotKeys->setForeground(ours);
}

void GameWindow::listenForSecondaryWindow()
{
    m_ownWindow = static_cast<WindowId>(winId());
    logAndContinue(lcGame, m_setup.messages->listen(m_ownWindow), "secondary game window:");
    connect(m_setup.messages, &WindowMessages::received, this, &GameWindow::onMessage);
}

void GameWindow::onMessage(WindowId window, WindowMessage message, quint32 number)
{
    // The platform passes on an attach only from a current child of ours.
    if (window != m_ownWindow || message != WindowMessage::Attach)
        return;
    m_attachedWindow = number;
    qCInfo(lcGame) << "secondary game window attached:" << number;
}

void GameWindow::sendToSecondaryWindow(WindowMessage message, quint32 number)
{
    if (m_attachedWindow == 0)
        return;
    // One that went away loses the message; its id stays.
    const Status sent = m_setup.messages->send(m_attachedWindow, message, number);
    if (!sent)
        qCDebug(lcGame) << "secondary game window did not get a message:" << sent.errorText();
}

void GameWindow::createButtons()
{
    for (Button which : TitleBand::kButtons) {
        auto* button = new ImageButton(this);
        const TitleBand::ButtonLook look = TitleBand::look(which);
        logAndContinue(lcGame, button->loadStateImages(look.normal, look.hover, look.pressed),
                       "band button:");
        if (look.tooltip)
            button->setTooltipText(QString::fromUtf16(look.tooltip), true);
        m_buttons[which] = button;
    }
    connect(button(Button::Exit), &ImageButton::clicked, this, &GameWindow::confirmExit);
    connect(button(Button::Maximize), &ImageButton::clicked, this, &GameWindow::maximize);
    connect(button(Button::Restore), &ImageButton::clicked, this, &GameWindow::restore);
    connect(button(Button::Minimize), &ImageButton::clicked, this, &GameWindow::minimize);
    connect(button(Button::FullScreen), &ImageButton::clicked, this, &GameWindow::enterFullScreen);
    connect(button(Button::Hide), &ImageButton::clicked, this, &QWidget::hide);
    connect(button(Button::ClearCache), &ImageButton::clicked, this,
            &GameWindow::startCacheCleaning);
    connect(button(Button::Refresh), &ImageButton::clicked, this, &GameWindow::refresh);
    connect(button(Button::Reselect), &ImageButton::clicked, this, &GameWindow::reselectServer);
}

void GameWindow::connectTray()
{
    connect(m_tray, &GameTrayIcon::showWindowRequested, this, &GameWindow::showAndRaise);
    connect(m_tray, &GameTrayIcon::toggleVisibleRequested, this, &GameWindow::toggleVisible);
    connect(m_tray, &GameTrayIcon::cleanCacheRequested, this, &GameWindow::startCacheCleaning);
    connect(m_tray, &GameTrayIcon::exitRequested, this, &GameWindow::confirmExit);
}

void GameWindow::prepare()
{
    if (m_preparing || m_prepared || isVisible())
        return;
    m_preparing = true;
    qCDebug(lcGame) << "preparing the game window off screen";
    // Shown without mapping: the view's scene and its GL come into being,
    // and the empty page's renderer draws a first frame; the game page
    // then takes that renderer over.
    setAttribute(Qt::WA_DontShowOnScreen);
    show();
    if (m_blankLoaded)
        finishAfterNextFrame();
}

void GameWindow::finishAfterNextFrame()
{
    afterNextFrame(m_view, this, [this] {
        if (m_preparing)
            finishPreparation();
    });
}

void GameWindow::finishPreparation()
{
    m_preparing = false;
    hide();
    setAttribute(Qt::WA_DontShowOnScreen, false);
    m_prepared = true;
    qCDebug(lcGame) << "game window prepared";
    emit prepared();
}

void GameWindow::showGame(const QUrl& gameAddress)
{
    // An address that came before the preparation ended: what is left of it
    // happens as the window shows.
    if (m_preparing)
        finishPreparation();
    // The window maps once the engine has begun the navigation: mapping and
    // first painting a window this size hold this thread, where the engine
    // begins its navigations, and the request would wait for them.
    m_navigationBegun = connect(m_view->gamePage(), &WebPage::navigationRequested, this,
                                [this](const QUrl&, bool isMainFrame) {
                                    if (isMainFrame)
                                        showOnce();
                                });
    QTimer::singleShot(kShowBoundMs, this, &GameWindow::showOnce);
    m_view->load(gameAddress);
    qCInfo(lcGame).noquote() << "game window opens" << loggedUrl(gameAddress);
    if (m_setup.hotKeys)
        registerHotKeys();
    m_tray->show();
}

void GameWindow::showOnce()
{
    disconnect(m_navigationBegun);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    show();
    raise();
    activateWindow();
}

// Layout

void GameWindow::step(LayoutEvent event)
{
    const LayoutStep next = nextLayout(m_layout, event);
    m_layout = next.state;
    if (next.applies)
        applyLayout();
}

void GameWindow::applyLayout()
{
    const QRect target =
        m_layout.geometry(screen()->geometry(), screen()->availableGeometry(), m_restoredGeometry);
    const bool fullScreen = m_layout.isWindowManagerFullScreen();
    setFullScreenState(fullScreen);
    // In full screen the window manager gives the geometry: a geometry set
    // here as well would make Qt forget the state it just asked for.
    if (!fullScreen)
        setGeometry(target);
    layoutBandButtons();
    for (const auto& [which, button] : m_buttons)
        button->setVisible(m_layout.showsButton(which));
    placeView(m_layout.coversBand());
    update(0, 0, width(), TitleBand::kHeight);
    qCDebug(lcGame) << layoutName(m_layout.layout) << (m_layout.fullScreen ? "(band off)" : "")
                    << target;
    keepPageInStep();
}

void GameWindow::onPageFullScreen(bool on)
{
    if (on) {
        if (m_layout.isWindowManagerFullScreen())
            return;
        qCInfo(lcGame) << "the page asks for full screen";
        m_fullScreenForPage = true;
        step(LayoutEvent::PageFullScreen);
        return;
    }
    const bool leave = m_fullScreenForPage && m_layout.isWindowManagerFullScreen();
    m_fullScreenForPage = false;
    if (!leave)
        return;
    qCInfo(lcGame) << "the page leaves full screen";
    step(LayoutEvent::FullScreenKey);
}

void GameWindow::keepPageInStep()
{
    // Left by the key, a declined close or a double-click: the page leaves
    // its element full screen too.
    const GamePage* page = m_view->gamePage();
    if (m_layout.isWindowManagerFullScreen() || !page->permissions()->isElementFullScreen())
        return;
    m_fullScreenForPage = false;
    m_view->page()->triggerAction(QWebEnginePage::ExitFullScreen);
}

void GameWindow::setFullScreenState(bool fullScreen)
{
    // Full screen is the window manager's state, so that a panel or dock
    // that keeps above makes way. Leaving it comes before the next geometry,
    // which the window manager's own return to the place it had before full
    // screen would otherwise undo.
    if (windowState().testFlag(Qt::WindowFullScreen) != fullScreen)
        setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void GameWindow::layoutBandButtons()
{
    for (const auto& [which, button] : m_buttons)
        button->setGeometry(TitleBand::buttonRect(which, width()));
}

void GameWindow::placeView(bool coversBand)
{
    // Below the band even in full screen, where the band is not drawn.
    m_view->setGeometry(0, TitleBand::kHeight, width(), height() - TitleBand::kHeight);
    sendToSecondaryWindow(WindowMessage::Resize, coversBand ? 1 : 0);
}

// States

void GameWindow::maximize()
{
    step(LayoutEvent::MaximizeButton);
}

void GameWindow::restore()
{
    step(LayoutEvent::RestoreButton);
}

void GameWindow::minimize()
{
    step(LayoutEvent::MinimizeButton);
    showMinimized();
}

void GameWindow::enterFullScreen()
{
    step(LayoutEvent::FullScreenButton);
}

void GameWindow::toggleFullScreen()
{
    step(LayoutEvent::FullScreenKey);
}

void GameWindow::toggleVisible()
{
    if (isVisible())
        hide();
    else
        show();
}

void GameWindow::unminimize()
{
    // Unlike showNormal(), this keeps the full-screen state.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
}

void GameWindow::showAndRaise()
{
    unminimize();
    show();
    raise();
    activateWindow();
}

void GameWindow::toggleBossKey()
{
    const LayoutStep next = nextLayout(m_layout, LayoutEvent::BossKey);
    if (!next.applies) {
        toggleVisible();
        return;
    }
    // The mark stays after a restore from the task bar, so this may find
    // the window shown; both ways it comes back in its own layout.
    unminimize();
    show();
    m_layout = next.state;
    applyLayout();
    raise();
    activateWindow();
}

void GameWindow::refresh()
{
    sendToSecondaryWindow(WindowMessage::Refresh);
    m_view->refresh();
}

void GameWindow::startCacheCleaning()
{
    m_cleaner->start();
}

// Ending

void GameWindow::confirmExit()
{
    if (m_ended || !askExit(this)) {
        qCInfo(lcGame) << "exit cancelled";
        return;
    }
    qCInfo(lcGame) << "exit confirmed";
    m_tray->remove();
    closeSecondaryWindow();
    end();
}

void GameWindow::reselectServer()
{
    if (m_ended || !askReselect(this)) {
        qCInfo(lcGame) << "server re-selection cancelled";
        return;
    }
    hide();
    closeSecondaryWindow();
    qCInfo(lcGame) << "server re-selection: starting a fresh launcher";
    const Status started = m_setup.starter->startDetached(m_setup.executable, QString());
    if (started) {
        end();
        return;
    }
    // Ending now would leave the player with no window at all.
    qCWarning(lcGame) << "cannot start a fresh launcher:" << started.errorText()
                      << "- the game window stays";
    showAndRaise();
    tellReselectFailed(this);
}

void GameWindow::closeSecondaryWindow()
{
    if (m_attachedWindow == 0)
        return;
    sendToSecondaryWindow(WindowMessage::Close);
    // The close is a message without an answer; the pause gives the other
    // process time to handle it before this window, its parent, goes.
    QThread::msleep(kCloseGraceMs);
    qCInfo(lcGame) << "asked the secondary game window to close";
}

void GameWindow::end()
{
    m_ended = true;
    hide();
    emit ended();
}

// Events

void GameWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(0, 0, width(), TitleBand::kHeight, Qt::black);
    if (!m_layout.drawsBand() || !m_band.isDrawable())
        return;
    if (m_bandImage.width() != width())
        m_bandImage = m_band.compose(width());
    painter.drawImage(0, 0, m_bandImage);
}

void GameWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The window manager forgets full screen when the window is hidden (the
    // boss key, the tray); this show event comes before the window maps.
    if (!e->spontaneous())
        setFullScreenState(m_layout.isWindowManagerFullScreen());
}

void GameWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The window manager may resize too; the band follows every size.
    layoutBandButtons();
    placeView(m_layout.fullScreen);
    if (m_overlay && m_overlay->isVisible())
        m_overlay->setGeometry(rect());
}

void GameWindow::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    // A dragged restored window keeps its new place for the next restore.
    if (m_layout.keepsMovedPlace() && !isMinimized() && size() == kRestoredSize)
        m_restoredGeometry = geometry();
}

void GameWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(e);
    if (change->oldState().testFlag(Qt::WindowMinimized) && !isMinimized() && m_layout.maximized)
        m_refitTimer.start();
    // The layout decides, also when the window manager's word is stale or
    // lost: a show that comes before the window manager has finished with
    // the hide gets the window mapped without full screen. Asking again
    // changes nothing when they agree.
    if (e->spontaneous() && isVisible() && !isMinimized())
        setFullScreenState(m_layout.isWindowManagerFullScreen());
}

void GameWindow::closeEvent(QCloseEvent* e)
{
    // The window manager's close asks first; declining it in full screen
    // also leaves full screen.
    e->ignore();
    confirmExit();
    if (!m_ended)
        step(LayoutEvent::Cancel);
}

void GameWindow::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        step(LayoutEvent::BandDoubleClick);
}

} // namespace launcher

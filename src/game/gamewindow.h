#pragma once

#include "game/gamewindowsetup.h"
#include "game/layoutstate.h"
#include "game/titleband.h"
#include "platform/windowmessages.h"

#include <QImage>
#include <QRect>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <map>

class QWindow;

namespace launcher {

class BusyOverlay;
class CacheCleaner;
class GameHotKeys;
class GameTrayIcon;
class GameView;
class ImageButton;

// The borderless window the player plays in: a 30-pixel band of nine image
// buttons over the game page, a tray icon, the busy overlay of cache
// cleaning, and five states (maximised to the work area, restored, full
// screen, minimised, hidden). It never closes by itself: ended() tells the
// owner that the player exited or went back to server selection. It is built
// on an empty page; prepare() may ready it off screen before the game address
// is known, and showGame() gives it the address. A secondary game window of another process may
// attach to it as its child; the window then tells it of layout changes, refreshes and its end. The
// page's element full screen is the window's full screen, and the two never disagree.
class GameWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kRestoredSize{1000, 700};

    explicit GameWindow(const GameWindowSetup& setup, QWidget* parent = nullptr);
    ~GameWindow() override;

    // Readies the native window, the view and its first frame (an empty
    // page) while nothing of the window shows, so that showing it later
    // costs little; prepared() tells when that is done. Without it
    // showGame() does the same work itself.
    void prepare();
    bool isPrepared() const { return m_prepared; }
    // Loads the game address into the view and shows the window maximised,
    // with its hot keys and tray icon; the window maps as soon as the engine
    // has begun the navigation.
    void showGame(const QUrl& gameAddress);

    bool isMaximizedLayout() const { return m_layout.maximized; }
    bool isFullScreenLayout() const { return m_layout.fullScreen; }
    bool isMinimizedByButton() const { return m_layout.minimizedByButton; }

    GameView* view() const { return m_view; }
    BusyOverlay* overlay() const { return m_overlay; }
    GameTrayIcon* trayIcon() const { return m_tray; }
    CacheCleaner* cacheCleaner() const { return m_cleaner; }
    ImageButton* button(TitleBand::Button which) const { return m_buttons.at(which); }
    // The attached secondary game window; 0 when none attached.
    WindowId attachedWindow() const { return m_attachedWindow; }

public slots:
    // Hides a shown window, shows a hidden one; after the minimise button
    // it shows the window in its layout and brings it forward instead.
    void toggleBossKey();
    // Leaves the minimise button's mark as it is, unlike the button.
    void toggleFullScreen();
    void refresh();

    void maximize();
    void restore();
    void minimize();
    // What the full-screen button does.
    void enterFullScreen();
    void showAndRaise();
    void startCacheCleaning();
    void confirmExit();
    void reselectServer();

signals:
    void prepared();
    void ended();

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void createButtons();
    void finishAfterNextFrame();
    void finishPreparation();
    void showOnce();
    void connectTray();
    void step(LayoutEvent event);
    void applyLayout();
    void setFullScreenState(bool fullScreen);
    void layoutBandButtons();
    void placeView(bool coversBand);
    void toggleVisible();
    void unminimize();
    void closeSecondaryWindow();
    void end();
    void registerHotKeys();
    void onFocusWindowChanged(QWindow* focus);
    void onPageFullScreen(bool on);
    void keepPageInStep();
    void listenForSecondaryWindow();
    void onMessage(WindowId window, WindowMessage message, quint32 number);
    void sendToSecondaryWindow(WindowMessage message, quint32 number = 0);

    GameWindowSetup m_setup;
    GameView* m_view = nullptr;
    TitleBand m_band;
    QImage m_bandImage;
    std::map<TitleBand::Button, ImageButton*> m_buttons;
    GameTrayIcon* m_tray = nullptr;
    BusyOverlay* m_overlay = nullptr;
    CacheCleaner* m_cleaner = nullptr;
    GameHotKeys* m_hotKeys = nullptr;
    WindowId m_ownWindow = 0;
    WindowId m_attachedWindow = 0;
    QTimer m_refitTimer;
    QRect m_restoredGeometry;
    LayoutState m_layout;
    // Full screen was entered for the page's element full screen, so the
    // page's exit leaves it; a window already full screen stays so.
    bool m_fullScreenForPage = false;
    bool m_ended = false;
    bool m_blankLoaded = false;
    bool m_preparing = false;
    bool m_prepared = false;
    bool m_shownOnce = false;
    QMetaObject::Connection m_navigationBegun;
};

} // namespace launcher

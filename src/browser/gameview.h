#pragma once

#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

class QInputEvent;
class QWebEngineProfile;

namespace launcher {

class GamePage;

// The view that shows the game page. Right-button presses and double-clicks
// never reach the page and no context menu opens; every other input does.
// Escape leaves the page's element full screen.
class GameView : public QWebEngineView
{
    Q_OBJECT
public:
    GameView(QWebEngineProfile* profile, QWidget* parent = nullptr);

    GamePage* gamePage() const { return m_page; }

    // How long a reload after the engine's network reset may take before
    // it is tried again, and how often.
    static constexpr int kReloadCheckMs = 5000;
    static constexpr int kReloadAttempts = 3;

public slots:
    void refresh();
    // Reloads until a load completes: a load caught in a reset of the
    // engine's network never ends.
    void reloadUntilLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void onReloadCheck();
    void onPlayerInput(const QInputEvent* e);

    GamePage* m_page = nullptr;
    QTimer m_reloadCheck;
    int m_reloadAttempts = 0;
};

} // namespace launcher

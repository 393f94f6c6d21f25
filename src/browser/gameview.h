#pragma once

#include <QUrl>
#include <QWebEngineView>

class QWebEngineProfile;

namespace launcher {

class GamePage;

// The view that shows the game page. Right-button presses and double-clicks
// never reach the page and no context menu opens; every other input does.
class GameView : public QWebEngineView
{
    Q_OBJECT
public:
    GameView(QWebEngineProfile* profile, QWidget* parent = nullptr);

    GamePage* gamePage() const { return m_page; }

public slots:
    void refresh();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    GamePage* m_page = nullptr;
};

} // namespace launcher

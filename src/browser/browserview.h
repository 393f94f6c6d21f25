#pragma once

#include <QList>
#include <QRect>
#include <QWebEngineView>

namespace launcher {

// The web view inside a launcher window. The owner gives it a placement
// rectangle (in the parent's coordinates) that applyPlacement() moves it to;
// a null rectangle keeps the page loading while nothing of it shows.
class BrowserView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit BrowserView(QWidget* parent = nullptr);

    void setPlacementRect(const QRect& rect) { m_placementRect = rect; }
    QRect placementRect() const { return m_placementRect; }
    void applyPlacement() { setBrowserRect(m_placementRect); }
    void setBrowserRect(const QRect& rect);

    // Keys (Qt::Key values) that the page never sees.
    void setBlockedKeys(const QList<int>& keys) { m_blockedKeys = keys; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QRect m_placementRect;
    QList<int> m_blockedKeys;
};

} // namespace launcher

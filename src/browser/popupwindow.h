#pragma once

#include <QRect>
#include <QWidget>

class QWebEngineProfile;
class QWebEngineView;

namespace launcher {

class WebPage;

// A top-level window with an ordinary title bar that shows one page a
// platform page opened. Its title follows the page's; it closes when the
// page calls window.close() and is deleted once closed. Its main frame keeps
// to the platform's addresses.
class PopupWindow : public QWidget
{
    Q_OBJECT
public:
    // requested: the geometry the opener asked for, may be null; the window
    // stays within the available area of the screen.
    PopupWindow(QWebEngineProfile* profile, const QRect& requested, QScreen* screen);

    WebPage* page() const { return m_page; }

    static constexpr QSize kDefaultSize{1024, 768};

private:
    void place(const QRect& requested, QScreen* screen);

    QWebEngineView* m_view;
    WebPage* m_page;
};

} // namespace launcher

#include "browser/popupwindow.h"

#include "base/productstrings.h"
#include "browser/webpage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace launcher {

PopupWindow::PopupWindow(QWebEngineProfile* profile, const QRect& requested, QScreen* screen)
    : QWidget(nullptr, Qt::Window), m_view(new QWebEngineView(this)),
      m_page(new WebPage(profile, m_view))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(productString(ids::LauncherTitle));
    m_view->setPage(m_page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        if (!title.isEmpty())
            setWindowTitle(title);
    });
    // Closing from inside the page's own signal would delete the page under it.
    connect(m_page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close,
            Qt::QueuedConnection);
    place(requested, screen);
}

void PopupWindow::place(const QRect& requested, QScreen* screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), kDefaultSize);
    QSize size =
        requested.isValid() && !requested.size().isEmpty() ? requested.size() : kDefaultSize;
    size = size.boundedTo(area.size());
    QRect frame(QPoint(), size);
    frame.moveCenter(area.center());
    setGeometry(frame);
}

} // namespace launcher

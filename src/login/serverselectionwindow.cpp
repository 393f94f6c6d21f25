#include "login/serverselectionwindow.h"

#include "base/imageids.h"
#include "base/loggedtext.h"
#include "base/productstrings.h"
#include "login/imageregion.h"
#include "login/logindialog.h"
#include "login/loginlogging.h"
#include "login/quitconfirmation.h"
#include "platform/windowshape.h"
#include "widgets/imageresources.h"
#include "widgets/windowdrag.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace launcher {

namespace {

// Without a compositor translucent pixels come out dark: only the mostly
// opaque ones belong to the window then.
constexpr int kOpaqueEnough = 128;

} // namespace

ServerSelectionWindow::ServerSelectionWindow(const LoginSetup& setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_setup(setup),
      m_picture(loadPngImage(images::kSelectionPicture))
{
    setWindowTitle(productString(ids::LauncherTitle));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(m_picture.size());
    centre();
    new WindowDrag(this);
    m_dialog = new LoginDialog(m_setup, this);
    connect(m_dialog, &LoginDialog::minimiseRequested, this, &QWidget::showMinimized);
    connect(m_dialog, &LoginDialog::quitRequested, this,
            [this] { confirmQuit(m_dialog, [this](int code) { quitConfirmed(code); }); });
    connect(m_dialog, &LoginDialog::gameAddressChosen, this,
            &ServerSelectionWindow::onGameAddressChosen);
}

QString ServerSelectionWindow::exec()
{
    show();
    applyShape();
    m_dialog->alignToOwner();
    QEventLoop loop;
    connect(this, &ServerSelectionWindow::gameAddressChosen, &loop, &QEventLoop::quit);
    connect(this, &ServerSelectionWindow::left, &loop, &QEventLoop::quit);
    // The page is already loading; the file work follows once the windows are up.
    QTimer::singleShot(0, this, [this] {
        if (m_setup.installation)
            m_setup.installation();
        qCInfo(lcLogin) << "installation up to date";
    });
    if (m_gameAddress.isEmpty() && !m_leftWith)
        loop.exec();
    m_dialog->hide();
    hide();
    return m_leftWith ? QString() : m_gameAddress;
}

void ServerSelectionWindow::leave(int exitCode)
{
    if (m_leftWith || !m_gameAddress.isEmpty())
        return;
    m_leftWith = exitCode;
    emit left();
}

// The owner is told, then the run ends the orderly way: ending the process
// here would take the profile's unwritten cookies with it.
void ServerSelectionWindow::quitConfirmed(int exitCode)
{
    if (m_setup.endProcess)
        m_setup.endProcess(exitCode);
    leave(exitCode);
}

void ServerSelectionWindow::onGameAddressChosen(const QString& address)
{
    if (!m_gameAddress.isEmpty() || m_leftWith)
        return;
    m_gameAddress = address;
    qCInfo(lcLogin).noquote() << "server chosen:" << loggedUrl(QUrl(address));
    emit gameAddressChosen(address);
}

void ServerSelectionWindow::centre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void ServerSelectionWindow::applyShape()
{
    WindowShape& shape = WindowShape::system();
    if (shape.compositorRunning()) {
        const QRegion visible = regionWithAlpha(m_picture, 1);
        const QList<QRect> rects(visible.begin(), visible.end());
        if (shape.setInputShape(winId(), rects))
            return;
    }
    setMask(regionWithAlpha(m_picture, kOpaqueEnough));
}

void ServerSelectionWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), m_picture);
}

void ServerSelectionWindow::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (m_dialog->isVisible())
        m_dialog->alignToOwner();
}

void ServerSelectionWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || !isVisible())
        return;
    // The dialog is a window of its own: it goes to the task bar and comes
    // back with this one.
    if (isMinimized()) {
        m_dialog->hide();
    } else {
        m_dialog->alignToOwner();
    }
}

void ServerSelectionWindow::closeEvent(QCloseEvent* e)
{
    e->ignore();
    confirmQuit(this, [this](int code) { quitConfirmed(code); });
}

void ServerSelectionWindow::keyPressEvent(QKeyEvent* e)
{
    // Enter and Escape do nothing here.
    e->accept();
}

} // namespace launcher

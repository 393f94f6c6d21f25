#include "login/serverselectionwindow.h"

#include "base/loggedtext.h"
#include "base/productstrings.h"
#include "login/logindialog.h"
#include "login/loginlogging.h"
#include "login/loginlook.h"
#include "login/loginpage.h"
#include "login/quitconfirmation.h"
#include "platform/windowshape.h"
#include "widgets/windowdrag.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>

namespace launcher {

ServerSelectionWindow::ServerSelectionWindow(const LoginSetup& setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_setup(setup)
{
    if (!m_setup.look.valid())
        m_setup.look = LoginLook::loadInBackground();
    // The dialog first: its page starts loading before the rest is built.
    m_dialog = new LoginDialog(m_setup, this);
    connect(m_dialog, &LoginDialog::minimiseRequested, this, &QWidget::showMinimized);
    connect(m_dialog, &LoginDialog::quitRequested, this,
            [this] { confirmQuit(m_dialog, [this](int code) { quitConfirmed(code); }); });
    connect(m_dialog, &LoginDialog::gameAddressChosen, this,
            &ServerSelectionWindow::onGameAddressChosen);
    setWindowTitle(productString(ids::LauncherTitle));
    setAttribute(Qt::WA_TranslucentBackground);
    const LoginLook& look = m_setup.look.get();
    m_picture = look.selectionPicture;
    m_visibleShape = look.selectionVisible;
    m_opaqueShape = look.selectionOpaque;
    setFixedSize(m_picture.size());
    centre();
    new WindowDrag(this);
}

ServerSelectionWindow::~ServerSelectionWindow()
{
    // A run left early still lets the file work finish whole.
    if (m_installer) {
        m_installer->wait();
        delete m_installer;
    }
}

QString ServerSelectionWindow::exec()
{
    // Installation, then the update check, then the page: the check reads
    // what the installation writes.
    m_dialog->setInstallationPending(true);
    // Built while the session ended; shown once the page has been asked for,
    // so the engine makes the page's view before the windows map.
    if (!m_dialog->loadRequested()) {
        QEventLoop asked;
        connect(m_dialog, &LoginDialog::pageLoadRequested, &asked, &QEventLoop::quit);
        connect(this, &ServerSelectionWindow::left, &asked, &QEventLoop::quit);
        asked.exec();
    }
    show();
    applyShape();
    m_dialog->alignToOwner();
    qCDebug(lcLogin) << "login windows shown";
    QEventLoop loop;
    connect(this, &ServerSelectionWindow::gameAddressChosen, &loop, &QEventLoop::quit);
    connect(this, &ServerSelectionWindow::left, &loop, &QEventLoop::quit);
    // The file work follows on a worker once the engine has begun the
    // page's navigation: its disk writes would hold that back. Whatever the
    // page does first counts.
    LoginPage* page = m_dialog->page();
    connect(page, &QWebEnginePage::loadStarted, this, &ServerSelectionWindow::startInstallation);
    connect(page, &LoginPage::gameAddressSeen, this, &ServerSelectionWindow::startInstallation);
    connect(page, &LoginPage::loadCompleted, this, &ServerSelectionWindow::startInstallation);
    connect(page, &LoginPage::loadFailed, this, &ServerSelectionWindow::startInstallation);
    if (m_gameAddress.isEmpty() && !m_leftWith)
        loop.exec();
    m_dialog->hide();
    hide();
    return m_leftWith ? QString() : m_gameAddress;
}

void ServerSelectionWindow::startInstallation()
{
    if (m_installationStarted)
        return;
    m_installationStarted = true;
    if (!m_setup.installation) {
        onInstallationFinished();
        return;
    }
    qCDebug(lcLogin) << "installation started";
    m_installer = QThread::create(m_setup.installation);
    connect(m_installer, &QThread::finished, this, &ServerSelectionWindow::onInstallationFinished);
    m_installer->start();
}

void ServerSelectionWindow::onInstallationFinished()
{
    if (m_installer) {
        m_installer->wait();
        delete m_installer;
        m_installer = nullptr;
    }
    m_installationFinished = true;
    qCInfo(lcLogin) << "installation up to date";
    m_dialog->setInstallationPending(false);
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
        const QList<QRect> rects(m_visibleShape.begin(), m_visibleShape.end());
        if (shape.setInputShape(winId(), rects))
            return;
    }
    setMask(m_opaqueShape);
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

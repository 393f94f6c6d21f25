#include "login/logindialog.h"

#include "base/imageids.h"
#include "base/productstrings.h"
#include "browser/browserview.h"
#include "browser/sessioncookies.h"
#include "login/downloadprogress.h"
#include "login/loginlogging.h"
#include "login/loginpage.h"
#include "login/unreachablepage.h"
#include "update/updatecheck.h"
#include "widgets/imagebutton.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

namespace launcher {

namespace {

constexpr double kOpacity = 250.0 / 255.0;

// The player sees the same page whatever the update did; the log tells a
// failure from a server that offered nothing.
void logUpdateEnd(const UpdateRunEnd& end)
{
    const bool check = end.stage == UpdateRunEnd::Stage::Check;
    if (end.status) {
        qCInfo(lcLogin) << (check ? "no update offered" : "update handed over");
        return;
    }
    qCWarning(lcLogin).noquote() << (check ? "update check failed:" : "update download failed:")
                                 << end.status.errorText();
}

} // namespace

LoginDialog::LoginDialog(const LoginSetup& setup, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_setup(setup),
      m_view(new BrowserView(this)), m_page(new LoginPage(setup.profile, m_view)),
      m_progress(new DownloadProgress(this)), m_minimiseButton(new ImageButton(this)),
      m_closeButton(new ImageButton(this))
{
    // The page starts loading before anything else, while nothing of it shows.
    m_view->setPage(m_page);
    m_view->setBlockedKeys({Qt::Key_Escape});
    m_view->setPlacementRect(kPagePlacement);
    m_view->setBrowserRect(QRect());
    connect(m_page, &LoginPage::loadCompleted, this, &LoginDialog::onLoadCompleted);
    connect(m_page, &LoginPage::loadFailed, this,
            [this](const QUrl&, int code, const QString& text) { onLoadFailed(code, text); });
    connect(m_page, &LoginPage::gameAddressSeen, this, &LoginDialog::onGameAddressSeen);
    SessionCookies* sessionEnd = m_setup.sessionEnd;
    if (sessionEnd && !sessionEnd->result()) {
        // The rest of the windows is built while the store works.
        qCDebug(lcLogin) << "the login page waits for the session's end";
        connect(sessionEnd, &SessionCookies::finished, this, &LoginDialog::loadLoginPage,
                Qt::SingleShotConnection);
    } else {
        loadLoginPage();
    }

    setFixedSize(kSize);
    setWindowTitle(productString(ids::LauncherTitle));
    setWindowOpacity(kOpacity);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_progress->setGeometry(kPagePlacement);
    m_progress->hide();
    placeButtons();
    const LoginLook& look = m_setup.look.valid() ? m_setup.look.get() : LoginLook::load();
    m_background = look.loginBackground;
    applyShape(look);
    connect(m_minimiseButton, &ImageButton::clicked, this, &LoginDialog::minimiseRequested);
    connect(m_closeButton, &ImageButton::clicked, this, &LoginDialog::quitRequested);
}

void LoginDialog::placeButtons()
{
    logAndContinue(lcLogin, m_closeButton->loadStateImages(images::kLoginClose),
                   "close button pictures");
    m_closeButton->setGeometry(width() - 35, 1, 35, 36);
    logAndContinue(lcLogin, m_minimiseButton->loadStateImages(images::kLoginMinimize),
                   "minimise button pictures");
    m_minimiseButton->setGeometry(width() - 70, 5, 35, 36);
}

void LoginDialog::loadLoginPage()
{
    if (m_loadRequested)
        return;
    m_loadRequested = true;
    qCDebug(lcLogin) << "login page load asked";
    m_page->load(m_setup.loginUrl);
    emit pageLoadRequested();
}

void LoginDialog::applyShape(const LoginLook& look)
{
    // Key-coloured pixels are see-through and let clicks pass, except where a
    // button draws over them.
    QRegion shape = look.loginPanel;
    shape += look.closeButton.translated(m_closeButton->pos());
    shape += look.minimiseButton.translated(m_minimiseButton->pos());
    setMask(shape);
}

void LoginDialog::setInstallationPending(bool pending)
{
    m_installationPending = pending;
    if (!pending && m_checkWanted)
        startUpdateCheck();
}

void LoginDialog::alignToOwner()
{
    if (!parentWidget())
        return;
    move(parentWidget()->geometry().topLeft() + kOffset);
    if (isVisible())
        return;
    // The window manager iconifies the dialog with its owner; shown with
    // that state kept, it would ask to be an icon again and take the owner
    // with it.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void LoginDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_background);
}

void LoginDialog::closeEvent(QCloseEvent* e)
{
    e->ignore();
    emit quitRequested();
}

void LoginDialog::keyPressEvent(QKeyEvent* e)
{
    // Enter and Escape never end the login.
    e->accept();
}

void LoginDialog::onLoadCompleted()
{
    startUpdateCheck();
    if (m_checkFinished)
        m_view->applyPlacement();
}

void LoginDialog::onLoadFailed(int errorCode, const QString& errorText)
{
    // Negative codes are network errors: the platform did not answer. HTTP
    // error pages come with the server's own text and stay as they are.
    if (errorCode >= 0)
        return;
    qCWarning(lcLogin).noquote() << "the login page cannot be reached:" << errorText;
    m_page->setHtml(unreachablePageHtml(m_setup.loginUrl, errorText + QStringLiteral(" (") +
                                                              QString::number(errorCode) + u')'));
}

void LoginDialog::onGameAddressSeen(const QString& address)
{
    if (m_gameAddress.isEmpty())
        m_gameAddress = address;
    // A page that goes to the game at once never completes a load of its own.
    startUpdateCheck();
    if (m_checkFinished && !m_chosen) {
        m_chosen = true;
        emit gameAddressChosen(m_gameAddress);
    }
}

void LoginDialog::startUpdateCheck()
{
    // The check reads the settings the installation writes.
    m_checkWanted = true;
    if (m_checkStarted || m_installationPending)
        return;
    m_checkStarted = true;
    if (!m_setup.startUpdateCheck) {
        showPage();
        return;
    }
    qCInfo(lcLogin) << "update check started";
    m_check = m_setup.startUpdateCheck(this);
    connect(m_check, &UpdateCheck::progress, this, &LoginDialog::onUpdateProgress);
    connect(m_check, &UpdateCheck::finished, this, &LoginDialog::onUpdateCheckFinished);
}

void LoginDialog::onUpdateProgress(qint64 received, qint64 total)
{
    m_progress->setProgress(received, total);
    if (!m_progress->isVisible()) {
        m_progress->show();
        m_progress->raise();
    }
}

void LoginDialog::onUpdateCheckFinished(const UpdateRunEnd& end)
{
    logUpdateEnd(end);
    // Handed over: this launcher is ending, and its successor shows the page.
    if (end.stage == UpdateRunEnd::Stage::Download && end.status)
        return;
    showPage();
}

void LoginDialog::showPage()
{
    if (m_checkFinished)
        return;
    m_checkFinished = true;
    qCInfo(lcLogin) << "update check finished; showing the login page";
    m_progress->hide();
    m_view->applyPlacement();
    m_view->setFocus();
    emit pageShown();
    if (!m_gameAddress.isEmpty() && !m_chosen) {
        m_chosen = true;
        emit gameAddressChosen(m_gameAddress);
    }
}

} // namespace launcher

#pragma once

#include "login/loginsetup.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace launcher {

class BrowserView;
class DownloadProgress;
class ImageButton;
class LoginPage;
class UpdateCheck;
struct UpdateRunEnd;

// The borderless window over the server-selection window's panel that holds
// the platform's login page. The page loads while invisible; its first
// completed load starts the update check (once the installation, if one is
// pending, has finished), and the page shows (and is placed again after
// every completed load) once the check has finished. A game address seen on
// the page ends the login once the check has finished, so an available
// update is never skipped.
class LoginDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kSize{714, 488};
    // Where the dialog sits on its owner's picture.
    static constexpr QPoint kOffset{409, 139};
    // The page's panel: (0,47)-(686,484).
    static constexpr QRect kPagePlacement{0, 47, 686, 437};

    LoginDialog(const LoginSetup& setup, QWidget* owner);

    // Moves to the owner's top-left corner + kOffset and shows.
    void alignToOwner();
    // While pending, the update check waits; it starts when the installation
    // is no longer pending if the page has asked for it meanwhile.
    void setInstallationPending(bool pending);
    // Whether the page has been asked to load the login address.
    bool loadRequested() const { return m_loadRequested; }

    BrowserView* view() const { return m_view; }
    LoginPage* page() const { return m_page; }
    DownloadProgress* downloadProgress() const { return m_progress; }
    ImageButton* minimiseButton() const { return m_minimiseButton; }
    ImageButton* closeButton() const { return m_closeButton; }
    bool updateCheckFinished() const { return m_checkFinished; }

signals:
    void minimiseRequested();
    void quitRequested();
    // The page has been placed in its panel for the player to see.
    void pageShown();
    // The address that carried the marker, after the update check finished.
    void gameAddressChosen(const QString& address);
    // The page has been asked to load the login address.
    void pageLoadRequested();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void loadLoginPage();
    void placeButtons();
    void applyShape(const LoginLook& look);
    void onLoadCompleted();
    void onLoadFailed(int errorCode, const QString& errorText);
    void onGameAddressSeen(const QString& address);
    void startUpdateCheck();
    void onUpdateProgress(qint64 received, qint64 total);
    void onUpdateCheckFinished(const UpdateRunEnd& end);
    void showPage();

    LoginSetup m_setup;
    QImage m_background;
    BrowserView* m_view = nullptr;
    LoginPage* m_page = nullptr;
    DownloadProgress* m_progress = nullptr;
    ImageButton* m_minimiseButton = nullptr;
    ImageButton* m_closeButton = nullptr;
    UpdateCheck* m_check = nullptr;
    bool m_loadRequested = false;
    bool m_installationPending = false;
    bool m_checkWanted = false;
    bool m_checkStarted = false;
    bool m_checkFinished = false;
    QString m_gameAddress;
    bool m_chosen = false;
};

} // namespace launcher

#pragma once

#include "login/loginsetup.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <optional>

class QThread;

namespace launcher {

class LoginDialog;

// The first window of a normal run: the selection picture with its per-pixel
// alpha is the whole window, with the login page dialog over its panel. It
// ends when the login page reaches a game address, or without one when the
// player confirms the quit or the owner calls leave().
class ServerSelectionWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ServerSelectionWindow(const LoginSetup& setup, QWidget* parent = nullptr);
    ~ServerSelectionWindow() override;

    // Shows both windows, brings the installation up to date and waits for
    // the game address, which it returns; empty when the run was left.
    QString exec();
    // Ends exec() without a game address: the launcher is to end with
    // exitCode once its windows and profile are gone.
    void leave(int exitCode);
    std::optional<int> leftWith() const { return m_leftWith; }
    bool installationFinished() const { return m_installationFinished; }

    QString gameAddress() const { return m_gameAddress; }
    LoginDialog* loginDialog() const { return m_dialog; }

signals:
    void gameAddressChosen(const QString& address);
    void left();

protected:
    void paintEvent(QPaintEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void applyShape();
    void centre();
    void startInstallation();
    void onInstallationFinished();
    void onGameAddressChosen(const QString& address);
    void quitConfirmed(int exitCode);

    LoginSetup m_setup;
    QImage m_picture;
    QRegion m_visibleShape;
    QRegion m_opaqueShape;
    LoginDialog* m_dialog = nullptr;
    QThread* m_installer = nullptr;
    bool m_installationStarted = false;
    bool m_installationFinished = false;
    QString m_gameAddress;
    std::optional<int> m_leftWith;
};

} // namespace launcher

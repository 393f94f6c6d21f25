#pragma once

#include "login/loginsetup.h"

#include <QImage>
#include <QWidget>

namespace launcher {

class LoginDialog;

// The first window of a normal run: the selection picture with its per-pixel
// alpha is the whole window, with the login page dialog over its panel. It
// ends when the login page reaches a game address; a confirmed quit ends the
// process.
class ServerSelectionWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ServerSelectionWindow(const LoginSetup& setup, QWidget* parent = nullptr);

    // Shows both windows, brings the installation up to date and waits for
    // the game address, which it returns.
    QString exec();

    QString gameAddress() const { return m_gameAddress; }
    LoginDialog* loginDialog() const { return m_dialog; }

signals:
    void gameAddressChosen(const QString& address);

protected:
    void paintEvent(QPaintEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void applyShape();
    void centre();
    void onGameAddressChosen(const QString& address);

    LoginSetup m_setup;
    QImage m_picture;
    LoginDialog* m_dialog = nullptr;
    QString m_gameAddress;
};

} // namespace launcher

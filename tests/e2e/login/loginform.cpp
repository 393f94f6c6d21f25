/*
 * Drives the login page of a running launcher with xdotool input and screen grabs. Each input step
 * goes through panelChangesAfter, which grabs the page panel, sends the input, then waits until a
 * new grab differs. The next step therefore starts only once the page has visibly reacted. The
 * panel's place is worked out again from the dialog window on every grab, so a moved dialog is
 * followed.
 */
#include "loginform.h"

#include "launcherrun.h"
#include "xdotool.h"

#include "support/processrunner.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

using testsupport::WaitFor;

QImage GrabScreen(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QRect LoginForm::panelOnScreen() const
{
    // kPagePanel is relative to the dialog, so it is shifted by the dialog's current top-left
    // corner.
    return kPagePanel.translated(m_run.geometry(m_run.dialogWindow()).topLeft());
}

bool LoginForm::panelChangesAfter(const std::function<bool()>& input) const
{
    const QImage before = GrabScreen(panelOnScreen());
    // If the input itself fails, the && skips the wait and the method returns false.
    return input() && WaitFor([&] { return GrabScreen(panelOnScreen()) != before; });
}

bool LoginForm::clickPage(QPoint pagePoint) const
{
    return panelChangesAfter(
        [&] { return xdo::moveTo(panelOnScreen().topLeft() + pagePoint) && xdo::click(); });
}

bool LoginForm::typeIntoPage(const QString& letters) const
{
    return panelChangesAfter([&] { return xdo::typeLetters(letters); });
}

bool LoginForm::keysIntoPage(const QStringList& keys) const
{
    return panelChangesAfter([&] { return xdo::keys(keys); });
}

bool LoginForm::fillDemoAccount() const
{
    // The && chain stops at the first step that fails or shows no change.
    return clickPage(kUserField) && typeIntoPage(QStringLiteral("player")) &&
           clickPage(kPasswordField) && typeIntoPage(QStringLiteral("quorvel"));
}

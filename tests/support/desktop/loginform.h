#pragma once

#include "support/logindialoglayout.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class LauncherRun;

// The page in a running launcher's login dialog, driven with real clicks and
// key presses. Each step waits for the page to show its effect, so no key is
// sent before the page has taken the focus that the step before gave it.
class LoginForm
{
public:
    explicit LoginForm(const LauncherRun& run);
    // The dialog as an X window of a launcher found otherwise.
    explicit LoginForm(quint64 dialogWindow);

    QRect panelOnScreen() const;
    bool panelChangesAfter(const std::function<bool()>& input) const;
    bool clickPage(QPoint pagePoint) const;
    bool typeIntoPage(const QString& letters) const;
    bool keysIntoPage(const QStringList& keys) const;
    // Clicks into each field and types the demo account; does not send it.
    bool fillDemoAccount() const;

private:
    std::function<quint64()> m_dialogWindow;
};

// The dialog's own background where the page panel lies, as it shows while
// no page is drawn there.
QImage loginPanelBackground();

// True once the panel shows a painted page: mostly not the dialog's own
// background, and not the blank white of a page that has not drawn yet.
bool pageDrawn(const QImage& panel);

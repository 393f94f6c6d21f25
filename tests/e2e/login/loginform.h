#pragma once

#include "support/logindialoglayout.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class LauncherRun;

QImage GrabScreen(const QRect& area);

// The page in a running launcher's login dialog, driven with real clicks and
// key presses. Each step waits for the page to show its effect, so no key is
// sent before the page has taken the focus that the step before gave it.
class LoginForm
{
public:
    explicit LoginForm(const LauncherRun& run) : m_run(run) {}

    QRect panelOnScreen() const;
    bool panelChangesAfter(const std::function<bool()>& input) const;
    bool clickPage(QPoint pagePoint) const;
    bool typeIntoPage(const QString& letters) const;
    bool keysIntoPage(const QStringList& keys) const;
    // Clicks into each field and types the demo account; does not send it.
    bool fillDemoAccount() const;

private:
    const LauncherRun& m_run;
};

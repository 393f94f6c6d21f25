#include "support/desktop/loginform.h"

#include "support/desktop/launcherrun.h"
#include "support/desktop/screen.h"
#include "support/desktop/xdotool.h"

#include "support/processrunner.h"

using testsupport::waitFor;

LoginForm::LoginForm(const LauncherRun& run) : m_dialogWindow([&run] { return run.dialogWindow(); })
{
}

LoginForm::LoginForm(quint64 dialogWindow) : m_dialogWindow([dialogWindow] { return dialogWindow; })
{
}

QRect LoginForm::panelOnScreen() const
{
    return kPagePanel.translated(xdo::geometry(m_dialogWindow()).topLeft());
}

bool LoginForm::panelChangesAfter(const std::function<bool()>& input) const
{
    // Read from the dialog window itself, which XWayland can give where it
    // cannot give the screen.
    const quint64 dialog = m_dialogWindow();
    const QImage before = grabWindowArea(dialog, kPagePanel);
    return !before.isNull() && input() &&
           waitFor([&] { return grabWindowArea(dialog, kPagePanel) != before; });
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
    return clickPage(kUserField) && typeIntoPage(QStringLiteral("player")) &&
           clickPage(kPasswordField) && typeIntoPage(QStringLiteral("quorvel"));
}

QImage loginPanelBackground()
{
    return QImage(QStringLiteral(LAUNCHER_SOURCE_DIR "/res/images/bitmap/318.png"))
        .copy(kPagePanel)
        .convertToFormat(QImage::Format_RGB32);
}

bool pageDrawn(const QImage& panel)
{
    static const QImage background = loginPanelBackground();
    if (panel.size() != background.size())
        return false;
    qint64 white = 0;
    for (int y = 0; y < panel.height(); ++y) {
        for (int x = 0; x < panel.width(); ++x)
            white += panel.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    }
    const qint64 area = static_cast<qint64>(panel.width()) * panel.height();
    return white * 2 < area && differentShare(panel, background) > 0.3;
}

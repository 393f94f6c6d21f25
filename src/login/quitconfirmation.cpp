/*
 * Shows a modal quit question built from the launcher title and calls endProcess with exit code 0
 * only when the player answers OK.
 */
#include "login/quitconfirmation.h"

#include "base/productstrings.h"
#include "login/loginlogging.h"
#include "widgets/messagebox.h"

namespace launcher {

void confirmQuit(QWidget* parent, const std::function<void(int)>& endProcess)
{
    MessageBox box(parent);
    box.setMessage(QStringLiteral(u"关闭提示"), QStringLiteral(u"是否退出") +
                                                    productString(ids::LauncherTitle) +
                                                    QStringLiteral(u"？"));
    // Any answer but OK leaves everything as it was.
    if (box.exec() != MessageBox::Answer::Ok) {
        qCInfo(lcLogin) << "quit cancelled";
        return;
    }
    qCInfo(lcLogin) << "quit confirmed";
    endProcess(0);
}

} // namespace launcher

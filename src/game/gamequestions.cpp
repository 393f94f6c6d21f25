/*
 * Three question boxes share one helper that sets the title and text and reports whether the
 * answer was OK.
 */
#include "game/gamequestions.h"

#include "base/productstrings.h"
#include "widgets/messagebox.h"

namespace launcher {

namespace {

bool ask(QWidget* parent, const QString& title, const QString& text)
{
    MessageBox box(parent);
    box.setMessage(title, text);
    // Any answer other than Ok counts as false.
    return box.exec() == MessageBox::Answer::Ok;
}

} // namespace

bool askExit(QWidget* parent)
{
    return ask(parent, QStringLiteral(u"关闭提示"),
               QStringLiteral(u"是否退出%1？").arg(productString(ids::LauncherTitle)));
}

bool askReselect(QWidget* parent)
{
    return ask(parent, QStringLiteral(u"选服"),
               QStringLiteral(u"您是否退出当前服务器，重新选择新服务器？"));
}

void tellReselectFailed(QWidget* parent)
{
    // The answer is ignored: this box only informs the player.
    ask(parent, QStringLiteral(u"选服"), QStringLiteral(u"新的登录器未能启动，请稍后再试。"));
}

} // namespace launcher

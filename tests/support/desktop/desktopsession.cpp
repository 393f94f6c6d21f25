#include "support/desktop/desktopsession.h"

#include "support/desktop/x11peerprocess.h"
#include "support/desktop/xdotool.h"

#include "support/processrunner.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

using testsupport::runCommand;
using testsupport::waitFor;

namespace {

bool trayHostRunning()
{
    return xdo::run(
        {QStringLiteral("search"), QStringLiteral("--classname"), QStringLiteral("trayer")});
}

// The atoms or window ids of a root or window property that xprop prints as
// "NAME(TYPE) = a, b, c" (or "window id # a, b, c").
QStringList propertyValues(const QStringList& xpropArguments)
{
    const QString text = runCommand(QStringLiteral("xprop"), xpropArguments).output.trimmed();
    static const QRegularExpression separator(QStringLiteral("[=#]"));
    const qsizetype start = text.indexOf(separator);
    if (start < 0)
        return {};
    QStringList values = text.mid(start + 1).split(u',', Qt::SkipEmptyParts);
    for (QString& value : values)
        value = value.trimmed();
    return values;
}

void mapDockAgain()
{
    xdo::run({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^panel$"),
              QStringLiteral("windowmap")});
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// A window manager that ended leaves its notes on the root window behind.
void forgetWindowManager()
{
    for (const char* property : {"_NET_WORKAREA", "_NET_SUPPORTING_WM_CHECK"}) {
        runCommand(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-remove"),
                                             QString::fromLatin1(property)});
    }
}

} // namespace

DesktopSession::DesktopSession() : m_ready(start()) {}

bool DesktopSession::start()
{
    forgetWindowManager();
    m_windowManager.start(QStringLiteral("openbox"), {});
    if (!m_windowManager.waitForStarted(10000))
        return false;
    // The dock only reserves its strip once a window manager reads it.
    waitFor([] {
        return runCommand(QStringLiteral("xprop"),
                          {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .output.contains(QStringLiteral("window id"));
    });
    m_dock.start(QStringLiteral("trayer"),
                 {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--height"),
                  QString::number(kDockHeight), QStringLiteral("--widthtype"),
                  QStringLiteral("percent"), QStringLiteral("--width"), QStringLiteral("100"),
                  QStringLiteral("--SetDockType"), QStringLiteral("true"),
                  QStringLiteral("--SetPartialStrut"), QStringLiteral("true")});
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    const auto announced = [screenHeight] {
        return announcedWorkArea().height() == screenHeight - kDockHeight && trayHostRunning();
    };
    if (waitFor(announced, 3000))
        return true;
    // Now and then openbox drops the dock's map request when it comes while
    // openbox itself is still starting: the strip stays unmapped and unmanaged
    // for good. A second request is handled.
    mapDockAgain();
    return waitFor(announced, 20000);
}

DesktopSession::~DesktopSession()
{
    stop(m_dock);
    stop(m_windowManager);
    // Later tests on this display expect a bare screen.
    forgetWindowManager();
}

QRect DesktopSession::announcedWorkArea()
{
    const QString text = runCommand(QStringLiteral("xprop"),
                                    {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")})
                             .output;
    static const QRegularExpression numbers(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch match = numbers.match(text);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
            match.captured(4).toInt()};
}

std::string DesktopSession::describe() const
{
    const QRect area = announcedWorkArea();
    const auto state = [](const QProcess& process) {
        return process.state() == QProcess::Running ? "running" : "not running";
    };
    return QStringLiteral("work area %1,%2 %3x%4; openbox %5; trayer %6; tray window %7")
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height())
        .arg(QString::fromLatin1(state(m_windowManager)), QString::fromLatin1(state(m_dock)),
             QString::fromLatin1(trayHostRunning() ? "found" : "missing"))
        .toStdString();
}

quint64 DesktopSession::dockWindow()
{
    const QList<quint64> windows =
        xdo::visibleWindows({QStringLiteral("--name"), QStringLiteral("^panel$")});
    return windows.isEmpty() ? 0 : windows.first();
}

bool DesktopSession::keepDockAbove()
{
    const quint64 dock = dockWindow();
    if (dock == 0)
        return false;
    X11PeerProcess request(
        {QStringLiteral("addstate"), QString::number(dock), QStringLiteral("_NET_WM_STATE_ABOVE")});
    if (request.waitForLine(QStringLiteral("sent")).isNull())
        return false;
    return waitFor(
        [dock] { return windowStates(dock).contains(QStringLiteral("_NET_WM_STATE_ABOVE")); });
}

QStringList DesktopSession::windowStates(quint64 window)
{
    return propertyValues(
        {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")});
}

QList<quint64> DesktopSession::stackingOrder()
{
    QList<quint64> windows;
    for (const QString& value :
         propertyValues({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}))
        windows.append(value.toULongLong(nullptr, 0));
    return windows;
}

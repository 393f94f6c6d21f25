#include "support/desktop/waylandsession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <xcb/xcb.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Weston starts XWayland itself, and headless it needs no screen, so this
// is far more than it takes; it bounds a weston that hangs.
constexpr int kStartTimeoutMs = 60000;

QString uniqueSocketName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("launcher-test-%1-%2").arg(::getpid()).arg(counter++);
}

QStringList procStatFields(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // "pid (name) state ppid ...": the name may hold blanks.
    const QByteArray text = stat.readAll();
    return QString::fromLatin1(text.mid(text.lastIndexOf(')') + 2)).split(u' ');
}

// Weston's children: XWayland and its own helper clients.
QList<pid_t> childrenOf(pid_t parent)
{
    QList<pid_t> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        const pid_t pid = entry.toInt();
        const QStringList fields = pid > 0 ? procStatFields(pid) : QStringList();
        if (fields.size() > 1 && fields[1].toInt() == parent)
            children.append(pid);
    }
    return children;
}

bool isAlive(pid_t pid)
{
    const QStringList fields = procStatFields(pid);
    return !fields.isEmpty() && fields[0] != QStringLiteral("Z");
}

} // namespace

WaylandSession::WaylandSession() : m_socket(uniqueSocketName())
{
    start();
}

void WaylandSession::start()
{
    if (!m_runtimeDir.isValid())
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Weston would otherwise run nested inside whatever display the tests have.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir.path());
    m_weston.setProcessEnvironment(env);
    m_weston.setProcessChannelMode(QProcess::MergedChannels);
    m_weston.start(QStringLiteral("weston"),
                   {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--xwayland"),
                    QStringLiteral("--socket=") + m_socket, QStringLiteral("--no-config"),
                    QStringLiteral("--width=%1").arg(kScreenSize.width()),
                    QStringLiteral("--height=%1").arg(kScreenSize.height())});
    if (!m_weston.waitForStarted(kStartTimeoutMs))
        return;
    const QDeadlineTimer deadline(kStartTimeoutMs);
    static const QRegularExpression listening(
        QStringLiteral("xserver listening on display (:\\d+)"));
    if (!waitForOutput(listening, deadline))
        return;
    const QString display = listening.match(m_output).captured(1);
    // Weston starts XWayland for its first X client and then its window
    // manager; a client that came while that manager was still starting
    // would race it. Our first client waits for both.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> first(
        xcb_connect(display.toLocal8Bit().constData(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(first.get()) != 0)
        return;
    static const QRegularExpression windowManager(QStringLiteral("created wm, root \\d+"));
    if (waitForOutput(windowManager, deadline))
        m_x11Display = display;
}

bool WaylandSession::waitForOutput(const QRegularExpression& line, const QDeadlineTimer& deadline)
{
    readOutput();
    while (!line.match(m_output).hasMatch()) {
        if (deadline.hasExpired() || m_weston.state() != QProcess::Running)
            return false;
        m_weston.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        readOutput();
    }
    return true;
}

void WaylandSession::readOutput()
{
    m_output += QString::fromUtf8(m_weston.readAll());
}

WaylandSession::~WaylandSession()
{
    if (m_weston.state() == QProcess::NotRunning)
        return;
    const auto weston = static_cast<pid_t>(m_weston.processId());
    const QList<pid_t> children = childrenOf(weston);
    m_weston.terminate();
    if (!m_weston.waitForFinished(10000)) {
        m_weston.kill();
        m_weston.waitForFinished(5000);
    }
    // Weston ends its XWayland as it ends; one that outlived it would keep
    // its display number taken.
    for (const pid_t child : children) {
        if (!isAlive(child))
            continue;
        ::kill(child, SIGKILL);
        if (procStatFields(child).value(1).toInt() == ::getpid())
            ::waitpid(child, nullptr, 0);
    }
}

std::string WaylandSession::describe()
{
    readOutput();
    return QStringLiteral("weston %1, socket %2 in %3, X display %4; its output:\n%5")
        .arg(m_weston.state() == QProcess::Running ? QStringLiteral("running")
                                                   : QStringLiteral("not running"),
             m_socket, m_runtimeDir.path(),
             m_x11Display.isEmpty() ? QStringLiteral("none") : m_x11Display, m_output)
        .toStdString();
}

QStringList WaylandSession::clientEnvironment(const QStringList& base) const
{
    static const QStringList replaced{
        QStringLiteral("WAYLAND_DISPLAY="),  QStringLiteral("DISPLAY="),
        QStringLiteral("XDG_SESSION_TYPE="), QStringLiteral("XDG_RUNTIME_DIR="),
        QStringLiteral("QT_QPA_PLATFORM="),  QStringLiteral("WAYLAND_SOCKET=")};
    QStringList env;
    for (const QString& entry : base) {
        if (std::none_of(replaced.cbegin(), replaced.cend(),
                         [&](const QString& name) { return entry.startsWith(name); }))
            env << entry;
    }
    env << QStringLiteral("WAYLAND_DISPLAY=") + m_socket
        << QStringLiteral("DISPLAY=") + m_x11Display << QStringLiteral("XDG_SESSION_TYPE=wayland")
        << QStringLiteral("XDG_RUNTIME_DIR=") + m_runtimeDir.path();
    return env;
}

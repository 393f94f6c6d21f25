#include "signalquitter.h"

#include "demologging.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_signalSockets[2] = {-1, -1};

} // namespace

SignalQuitter::SignalQuitter(QObject* parent) : QObject(parent) {}

SignalQuitter::~SignalQuitter()
{
    for (int& socket : s_signalSockets) {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
}

bool SignalQuitter::install()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_signalSockets) != 0)
        return false;
    m_notifier = new QSocketNotifier(s_signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalQuitter::quit);
    struct sigaction action = {};
    action.sa_handler = &SignalQuitter::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 &&
           ::sigaction(SIGINT, &action, nullptr) == 0;
}

void SignalQuitter::onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_signalSockets[0], &byte, 1);
}

void SignalQuitter::quit()
{
    m_notifier->setEnabled(false);
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(s_signalSockets[1], &byte, 1);
    qCInfo(lcDemo) << "stopping on a signal";
    QCoreApplication::quit();
}

#pragma once

#include <QProcess>
#include <QStringList>

#include <memory>

// The x11-peer helper in its own process: another X client with its own
// connection, windows and grabs.
class X11PeerProcess
{
public:
    explicit X11PeerProcess(const QStringList& arguments);
    ~X11PeerProcess();
    X11PeerProcess(const X11PeerProcess&) = delete;
    X11PeerProcess& operator=(const X11PeerProcess&) = delete;

    // Waits, letting events run, for a line that starts with prefix; the
    // rest of that line, or a null string after the bound.
    QString waitForLine(const QString& prefix, int timeoutMs = 20000);
    // Every line so far.
    QStringList lines();
    // Ends the process; the server then destroys its windows and grabs.
    void kill();

private:
    std::unique_ptr<QProcess> m_process;
    QStringList m_lines;
    QByteArray m_partial;
};

// Starts "x11-peer window [parent]" and waits for its window.
struct PeerWindow
{
    explicit PeerWindow(quint32 parent = 0);
    X11PeerProcess process;
    quint32 id = 0;
};

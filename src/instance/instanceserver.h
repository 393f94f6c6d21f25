#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

class QLocalSocket;

namespace launcher {

// The running launcher's end of the channel: listens on a local socket that
// only this user can reach, answers each connection's one request through
// the handler registered under its name, and closes it. Connections from
// another user, requests that are malformed, too long or that take too long
// to arrive are closed without an answer.
class InstanceServer : public QObject
{
    Q_OBJECT
public:
    // The answer's bytes, or why there is none (sent as an error answer).
    using Handler = std::function<Result<QByteArray>(const QByteArray& argument)>;

    static constexpr int kRequestTimeoutMs = 5000;

    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;

    // Replaces an earlier handler of that name.
    void setHandler(const QByteArray& name, Handler handler);

    // Only the lock holder listens, so a socket left at socketPath belongs to
    // a launcher that ended: it is removed first.
    Status listen(const QString& socketPath);
    // No new connections from now on; requests already read are answered.
    // Whoever connects next finds no launcher and waits for the lock.
    void stopListening();
    // Listens where listen() last did: the successor it stopped for did not start.
    Status listenAgain();
    bool isListening() const { return m_server.isListening(); }

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    QByteArray answer(const QByteArray& line);

    QLocalServer m_server;
    QString m_socketPath;
    std::map<QByteArray, Handler> m_handlers;
};

} // namespace launcher

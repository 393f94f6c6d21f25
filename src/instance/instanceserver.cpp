#include "instance/instanceserver.h"

#include "instance/instancelogging.h"
#include "instance/instanceprotocol.h"
#include "platform/peercredentials.h"

#include <QLocalSocket>
#include <QTimer>

namespace launcher {
namespace {

// Dropping the connection without an answer: the client sees its end.
void drop(QLocalSocket* socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

InstanceServer::InstanceServer(QObject* parent) : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &InstanceServer::onNewConnection);
}

InstanceServer::~InstanceServer()
{
    stopListening();
}

void InstanceServer::setHandler(const QByteArray& name, Handler handler)
{
    m_handlers[name] = std::move(handler);
}

Status InstanceServer::listen(const QString& socketPath)
{
    QLocalServer::removeServer(socketPath);
    if (!m_server.listen(socketPath))
        return fail(
            ErrorCode::Io,
            QStringLiteral("cannot listen at %1: %2").arg(socketPath, m_server.errorString()));
    qCInfo(lcInstance) << "listening at" << socketPath;
    m_socketPath = socketPath;
    return success();
}

Status InstanceServer::listenAgain()
{
    if (m_socketPath.isEmpty())
        return fail(ErrorCode::Refused, QStringLiteral("never listened"));
    return m_server.isListening() ? Status(success()) : listen(m_socketPath);
}

void InstanceServer::stopListening()
{
    if (!m_server.isListening())
        return;
    m_server.close(); // also removes the socket file
    qCInfo(lcInstance) << "stopped listening";
}

void InstanceServer::onNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        if (const Status same = checkPeerIsCurrentUser(socket->socketDescriptor()); !same) {
            qCWarning(lcInstance) << "connection refused:" << same.errorText();
            drop(socket);
            continue;
        }
        // A client that never finishes its line must not hold the socket.
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [socket] {
            qCWarning(lcInstance) << "no complete request in time: connection dropped";
            drop(socket);
        });
        timer->start(kRequestTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        onReadyRead(socket); // bytes may have come with the connection
    }
}

void InstanceServer::onReadyRead(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= kMaxRequestBytes) {
            qCWarning(lcInstance) << "request too long: connection dropped";
            drop(socket);
        }
        return;
    }
    QByteArray line = socket->readLine(kMaxRequestBytes + 1);
    line.chop(1);
    // One request per connection: whatever follows is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(answer(line));
    socket->disconnectFromServer(); // after the answer is written
}

QByteArray InstanceServer::answer(const QByteArray& line)
{
    const std::optional<InstanceRequest> request = parseRequestLine(line);
    if (!request) {
        qCWarning(lcInstance) << "malformed request";
        return encodeAnswer(fail(ErrorCode::InvalidInput, QStringLiteral("malformed request")));
    }
    const auto handler = m_handlers.find(request->name);
    if (handler == m_handlers.end()) {
        qCWarning(lcInstance) << "unknown request" << request->name;
        return encodeAnswer(fail(ErrorCode::Unsupported, QStringLiteral("unknown request ") +
                                                             QString::fromUtf8(request->name)));
    }
    qCInfo(lcInstance) << "request" << request->name;
    const Result<QByteArray> result = handler->second(request->argument);
    if (!result)
        qCInfo(lcInstance) << request->name << "answered:" << result.errorText();
    return encodeAnswer(result);
}

} // namespace launcher

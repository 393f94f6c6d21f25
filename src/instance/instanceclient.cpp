#include "instance/instanceclient.h"

#include "instance/instanceprotocol.h"
#include "platform/peercredentials.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

namespace launcher {
namespace {

int remainingMs(const QDeadlineTimer& deadline)
{
    return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0));
}

// Everything up to the server's end of the connection, bounded in size.
Result<QByteArray> readToEnd(QLocalSocket& socket, const QDeadlineTimer& deadline)
{
    QByteArray bytes;
    for (;;) {
        bytes += socket.readAll();
        if (bytes.size() > kMaxAnswerBytes)
            return fail(ErrorCode::InvalidInput, QStringLiteral("the answer is too long"));
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            return bytes;
        if (deadline.hasExpired())
            return fail(ErrorCode::Timeout, QStringLiteral("the launcher did not answer in time"));
        if (!socket.waitForReadyRead(remainingMs(deadline)) &&
            socket.state() == QLocalSocket::ConnectedState && deadline.hasExpired())
            return fail(ErrorCode::Timeout, QStringLiteral("the launcher did not answer in time"));
    }
}

} // namespace

Result<QByteArray> InstanceClient::send(const QByteArray& name, const QByteArray& argument,
                                        int timeoutMs) const
{
    const Result<QByteArray> request = encodeRequest({name, argument});
    if (!request)
        return request;
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(remainingMs(deadline)))
        return fail(ErrorCode::NotFound, QStringLiteral("no launcher listens at %1 (%2)")
                                             .arg(m_socketPath, socket.errorString()));
    // The socket's folder is the user's own, but a name is no proof.
    if (const Status same = checkPeerIsCurrentUser(socket.socketDescriptor()); !same)
        return fail(ErrorCode::AccessDenied, same.errorText());
    socket.write(request.value());
    if (!socket.waitForBytesWritten(remainingMs(deadline)) && socket.bytesToWrite() > 0)
        return fail(ErrorCode::Timeout, QStringLiteral("the launcher did not take the request"));
    const Result<QByteArray> received = readToEnd(socket, deadline);
    if (!received)
        return received;
    if (received.value().isEmpty())
        return fail(ErrorCode::Failed, QStringLiteral("the launcher closed without an answer"));
    return parseAnswer(received.value());
}

} // namespace launcher

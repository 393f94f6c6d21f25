#include "support/loopbackhttpserver.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

CannedResponse httpReply(int status, const QByteArray& body,
                         const std::optional<QByteArray>& contentLength,
                         const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\n";
    const QByteArray length = contentLength.value_or(QByteArray::number(body.size()));
    if (!length.isEmpty())
        bytes += "Content-Length: " + length + "\r\n";
    for (const auto& [name, value] : headers)
        bytes += name + ": " + value + "\r\n";
    bytes += "Connection: close\r\n\r\n" + body;
    CannedResponse response;
    response.bytes = bytes;
    return response;
}

LoopbackHttpServer::LoopbackHttpServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void LoopbackHttpServer::route(const QByteArray& path, Route route)
{
    m_routes.append({path, std::move(route)});
}

void LoopbackHttpServer::serve(const QByteArray& path, const CannedResponse& response)
{
    route(path, [response](const QByteArray&) { return response; });
}

void LoopbackHttpServer::onConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto pending = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, pending] {
            *pending += socket->readAll();
            const qsizetype end = pending->indexOf("\r\n\r\n");
            if (end < 0 || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            const QByteArray target = pending->left(pending->indexOf("\r\n")).split(' ').value(1);
            m_requests << target;
            m_requestHeads << pending->left(end);
            const QByteArray path =
                target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
            CannedResponse response = httpReply(404, "no such file");
            for (const auto& [prefix, route] : m_routes) {
                if (prefix == path)
                    response = route(target);
            }
            answer(socket, response);
        });
    }
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const CannedResponse& response)
{
    send(socket, response.bytes);
    if (response.more && response.moreIntervalMs > 0)
        drip(socket, response);
    else if (response.more)
        keepFeeding(socket, response.more);
    else if (!response.holdOpen)
        socket->disconnectFromHost();
}

void LoopbackHttpServer::send(QTcpSocket* socket, const QByteArray& bytes)
{
    m_bytesSent += socket->write(bytes);
}

// Writes only while little is queued, so the server's own memory stays
// small and the client's reading sets the pace.
void LoopbackHttpServer::keepFeeding(QTcpSocket* socket, const std::function<QByteArray()>& more)
{
    constexpr qint64 kQueued = 256 * 1024;
    const auto feed = [this, socket, more] {
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < kQueued) {
            const QByteArray piece = more();
            if (piece.isEmpty()) {
                socket->disconnectFromHost();
                return;
            }
            send(socket, piece);
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, feed);
    feed();
}

void LoopbackHttpServer::drip(QTcpSocket* socket, const CannedResponse& response)
{
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, more = response.more] {
        const QByteArray piece = more();
        if (piece.isEmpty()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        send(socket, piece);
    });
    timer->start(response.moreIntervalMs);
}

UnacceptingListener::UnacceptingListener()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(m_listener, 0) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    m_port = ntohs(address.sin_port);
    // Fill the queue; the system then ignores new connection attempts.
    for (int i = 0; i < 3; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // Non-blocking: done at once or still pending, it fills the queue either way.
        static_cast<void>(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address));
        m_fillers << filler;
    }
}

UnacceptingListener::~UnacceptingListener()
{
    for (const int filler : m_fillers)
        ::close(filler);
    if (m_listener >= 0)
        ::close(m_listener);
}

QString UnacceptingListener::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

} // namespace testsupport

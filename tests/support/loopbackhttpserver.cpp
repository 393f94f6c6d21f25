#include "support/loopbackhttpserver.h"

#include <QTcpSocket>

#include <memory>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

CannedResponse HttpReply(int status, const QByteArray& body,
                         std::optional<QByteArray> contentLength,
                         const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\n";
    const QByteArray length = contentLength.value_or(QByteArray::number(body.size()));
    if (!length.isEmpty())
        bytes += "Content-Length: " + length + "\r\n";
    for (const auto& [name, value] : headers)
        bytes += name + ": " + value + "\r\n";
    bytes += "Connection: close\r\n\r\n" + body;
    return {bytes, false};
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
            CannedResponse response = HttpReply(404, "no such file");
            for (const auto& [prefix, route] : m_routes) {
                if (prefix == path)
                    response = route(target);
            }
            socket->write(response.bytes);
            if (!response.holdOpen)
                socket->disconnectFromHost();
        });
    }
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
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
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

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

#include <functional>
#include <optional>

namespace testsupport {

// What one connection gets: these bytes, then the connection is closed, or
// held open without another byte (a stalled server). With more, the body
// goes on: each call gives the next piece, written once the last has left
// (an endless body) or one per moreIntervalMs (a drip), until a piece is empty.
struct CannedResponse
{
    QByteArray bytes;
    bool holdOpen = false;
    std::function<QByteArray()> more;
    int moreIntervalMs = 0;
};

// An HTTP/1.1 response. contentLength: the announced length (default: the
// body's size); an empty text leaves the header out.
CannedResponse httpReply(int status, const QByteArray& body,
                         const std::optional<QByteArray>& contentLength = std::nullopt,
                         const QList<QPair<QByteArray, QByteArray>>& headers = {});

// A loopback HTTP server that answers each request path with what its route
// gives; unknown paths get 404.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    using Route = std::function<CannedResponse(const QByteArray& target)>;

    LoopbackHttpServer();

    QString baseUrl() const; // "http://127.0.0.1:<port>"
    // Answers every request whose path (without query) equals path.
    void route(const QByteArray& path, Route route);
    void serve(const QByteArray& path, const CannedResponse& response);
    // Request targets (path and query) in the order they arrived.
    QList<QByteArray> requests() const { return m_requests; }
    // Request lines and headers, in the same order; while a route runs, the
    // last one is the request it answers.
    QList<QByteArray> requestHeads() const { return m_requestHeads; }
    // Bytes handed to the sockets so far, over all connections.
    qint64 bytesSent() const { return m_bytesSent; }

private:
    void onConnection();
    void answer(QTcpSocket* socket, const CannedResponse& response);
    void send(QTcpSocket* socket, const QByteArray& bytes);
    void keepFeeding(QTcpSocket* socket, const std::function<QByteArray()>& more);
    void drip(QTcpSocket* socket, const CannedResponse& response);

    QTcpServer m_server;
    QList<QPair<QByteArray, Route>> m_routes;
    QList<QByteArray> m_requests;
    QList<QByteArray> m_requestHeads;
    qint64 m_bytesSent = 0;
};

// A port where connecting never completes: its listen queue is full and
// nobody accepts, so the system drops further connection attempts.
class UnacceptingListener
{
public:
    UnacceptingListener();
    ~UnacceptingListener();
    UnacceptingListener(const UnacceptingListener&) = delete;
    UnacceptingListener& operator=(const UnacceptingListener&) = delete;

    QString baseUrl() const;

private:
    int m_listener = -1;
    QList<int> m_fillers;
    quint16 m_port = 0;
};

} // namespace testsupport

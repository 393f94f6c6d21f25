#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

class QHttpServerRequest;

// The name=value pairs a request's Cookie headers carry, in order. Pieces
// without a name or without "=" are skipped; quoted values lose their quotes.
class CookieHeader
{
public:
    explicit CookieHeader(const QHttpServerRequest& request);

    QList<QByteArray> values(const QByteArray& name) const;

private:
    void parse(const QByteArray& header);

    QList<std::pair<QByteArray, QByteArray>> m_cookies;
};

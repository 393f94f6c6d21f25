#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QUrl>

namespace launcher {

// A cookie with the address it belongs to, as one launcher process hands it
// to another. The origin tells the receiving engine which host a host-only
// cookie is for, and whether a secure cookie may be set.
struct HandedCookie
{
    QNetworkCookie cookie;
    QUrl origin;
};

// Cookies as one line of text and back. Each cookie keeps its raw form (its
// domain exactly, with or without the leading dot, its path, flags and
// expiry); the line holds no blank inside an entry and no line break, so a
// line-based channel carries it whole.
class CookieCodec
{
public:
    static QByteArray encode(const QList<HandedCookie>& cookies);
    static Result<QList<HandedCookie>> decode(const QByteArray& line);
};

} // namespace launcher

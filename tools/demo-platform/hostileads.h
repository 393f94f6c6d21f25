#pragma once

#include "reply.h"

#include <QString>

#include <optional>

class QHttpServerRequest;

// An advertiser turned hostile, for tests of whom the launcher lets choose
// the game: the login page gets two frames from another origin (the same
// server reached as "localhost") that navigate themselves to addresses
// carrying the game marker, one off the platform and one a data: address,
// and a link at its top-left corner that leads off the platform with it.
class HostileAds
{
public:
    explicit HostileAds(const QString& baseUrl);

    // The marker addresses off the platform: the frame's and the link's.
    static QString frameTarget(const QString& otherOrigin);
    static QString linkTarget(const QString& otherOrigin);

    QByteArray withAds(const QByteArray& loginPage) const;
    // /ads/frame/other-host and /ads/frame/data: pages whose script goes to
    // the frame's marker address.
    std::optional<Reply> handle(const QHttpServerRequest& request) const;

private:
    QString m_otherOrigin;
};

#pragma once

#include "benchhooks.h"
#include "gamesite.h"
#include "hostileads.h"
#include "platformsite.h"
#include "realgamesite.h"
#include "requestlog.h"
#include "sessionstore.h"
#include "updatesite.h"

#include <QAbstractHttpServer>

#include <optional>

class Answer;

// The game's web platform: routes each request to its site, logs it, and
// serves the /control endpoints that tests use to look inside.
class DemoPlatform final : public QAbstractHttpServer
{
    Q_OBJECT

public:
    DemoPlatform(UpdateOffer offer, UpdateHolds holds, const QString& baseUrl,
                 bool benchHooks = false, const RealGame& realGame = {}, QObject* parent = nullptr);

    // The login page carries hostile frames and a hostile link from now on.
    void addHostileAds(const QString& baseUrl) { m_hostileAds.emplace(baseUrl); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Reply controlReply(const QHttpServerRequest& request);
    Reply siteReply(const QHttpServerRequest& request);

    SessionStore m_sessions;
    RequestLog m_log;
    PlatformSite m_platform;
    RealGameSite m_realGame;
    GameSite m_game;
    UpdateSite m_updates;
    std::optional<BenchHooks> m_bench;
    std::optional<HostileAds> m_hostileAds;
};

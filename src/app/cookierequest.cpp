#include "app/cookierequest.h"

#include "app/applogging.h"
#include "base/paths.h"
#include "base/productstrings.h"
#include "browser/cookiecodec.h"
#include "browser/cookieseeder.h"
#include "browser/platformcookies.h"
#include "instance/instancechannel.h"
#include "instance/instanceclient.h"
#include "instance/instanceserver.h"

#include <QEventLoop>
#include <QPointer>
#include <QWebEngineProfile>

namespace launcher {

namespace {

const QByteArray kCookieRequest = QByteArrayLiteral("cookies");

Result<QList<HandedCookie>> askLauncher()
{
    const QString socket = instanceSocketPath(installDir());
    if (socket.isEmpty())
        return fail(ErrorCode::Unsupported, QStringLiteral("the system names no runtime folder"));
    const Result<QByteArray> answer = InstanceClient(socket).send(kCookieRequest);
    if (!answer)
        return answer.error();
    return CookieCodec::decode(answer.value());
}

Status seed(QWebEngineProfile* profile, const QList<HandedCookie>& cookies)
{
    CookieSeeder seeder(profile);
    QEventLoop loop;
    Status result = success();
    QObject::connect(&seeder, &CookieSeeder::finished, &loop, [&](const Status& seeded) {
        result = seeded;
        loop.quit();
    });
    seeder.seed(cookies);
    // The seeder bounds the wait and always finishes.
    loop.exec();
    return result;
}

} // namespace

PlatformCookies& addCookieRequest(InstanceServer& server, QWebEngineProfile* profile)
{
    auto* cookies = new PlatformCookies(profile, {QUrl(productString(ids::LoginUrl))}, profile);
    const QPointer<PlatformCookies> watched(cookies);
    server.setHandler(kCookieRequest, [watched](const QByteArray&) -> Result<QByteArray> {
        if (!watched)
            return fail(ErrorCode::Failed, QStringLiteral("the launcher's web profile is gone"));
        return CookieCodec::encode(watched->forPlatform());
    });
    return *cookies;
}

void takeLauncherCookies(QWebEngineProfile* profile)
{
    const Result<QList<HandedCookie>> cookies = askLauncher();
    if (!cookies) {
        qCWarning(lcApp) << "the game page loads without the player's cookies:"
                         << cookies.errorText();
        return;
    }
    const Status seeded = seed(profile, cookies.value());
    if (!seeded) {
        qCWarning(lcApp) << "the game page loads without some of the player's cookies:"
                         << seeded.errorText();
        return;
    }
    qCInfo(lcApp) << "took" << cookies.value().size() << "cookies from the running launcher";
}

} // namespace launcher

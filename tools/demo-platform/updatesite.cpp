#include "updatesite.h"

#include "answer.h"
#include "demologging.h"
#include "reply.h"

#include <QHttpServerRequest>
#include <QUrlQuery>

namespace {

const QString kCheckPath = QStringLiteral(DEMO_VERSION_CHECK_PATH);

bool isOurProduct(const QUrlQuery& query)
{
    return query.queryItemValue(QStringLiteral("p")) == QLatin1String(DEMO_PLATFORM_CODE) &&
           query.queryItemValue(QStringLiteral("g")) == QLatin1String(DEMO_GAME_CODE) &&
           query.hasQueryItem(QStringLiteral("v"));
}

} // namespace

UpdateSite::UpdateSite(UpdateOffer offer, UpdateHolds holds, const QString& baseUrl)
    : m_offer(std::move(offer)), m_gate(holds.versionChecks), m_downloadGate(holds.downloads),
      m_downloadPath(QStringLiteral("/download/" DEMO_DOWNLOAD_NAME)),
      m_downloadUrl(baseUrl + m_downloadPath)
{
}

bool UpdateSite::handle(const QHttpServerRequest& request, Answer& answer)
{
    const QString path = request.url().path();
    if (path == kCheckPath) {
        handleCheck(request, answer);
        return true;
    }
    if (path == m_downloadPath) {
        handleDownload(answer);
        return true;
    }
    return false;
}

int UpdateSite::releaseChecks()
{
    std::vector<VersionCheckGate::HeldCheck> held = m_gate.release();
    for (VersionCheckGate::HeldCheck& check : held) {
        if (check.answer.clientConnected())
            check.answer.send(checkReply(check.clientVersion));
        else
            qCWarning(lcDemo) << "a held version check's client left before the release";
    }
    return static_cast<int>(held.size());
}

void UpdateSite::handleCheck(const QHttpServerRequest& request, Answer& answer)
{
    const QUrlQuery query = request.query();
    if (!isOurProduct(query)) {
        qCWarning(lcDemo) << "version check for another product or without a version:"
                          << request.url().query();
        answer.send(Reply::text("unknown product or missing version\n", Reply::Status::BadRequest));
        return;
    }
    const QString clientVersion = query.queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
    if (m_gate.isClosed())
        m_gate.hold({std::move(answer), clientVersion});
    else
        answer.send(checkReply(clientVersion));
}

Reply UpdateSite::checkReply(const QString& clientVersion) const
{
    if (!m_offer.isOfferedTo(clientVersion))
        return Reply::text("0");
    return Reply::text(m_downloadUrl.toUtf8());
}

void UpdateSite::handleDownload(Answer& answer)
{
    const Reply reply = downloadReply();
    if (!m_downloadGate.isClosed() || reply.status != Reply::Status::Ok) {
        answer.send(reply);
        return;
    }
    const qsizetype half = reply.body.size() / 2;
    answer.sendHead(reply, half);
    m_downloadGate.hold(std::move(answer), reply.body.sliced(half));
}

Reply UpdateSite::downloadReply() const
{
    if (!m_offer.isOffered()) {
        qCWarning(lcDemo) << "download asked for, but no update is offered";
        return Reply::text("no update is offered\n", Reply::Status::NotFound);
    }
    return Reply{
        Reply::Status::Ok, QByteArrayLiteral("application/octet-stream"), m_offer.bytes(), {}};
}

/*
 * Polls the demo platform's beacon list over HTTP and returns the arrival stamp of the first
 * listed beacon that matches. waitFor repeats find until a match or the timeout. Each find fetches
 * the whole list again and scans it in order. nowMs gives callers the same steady_clock
 * milliseconds to pass as afterMs.
 */
#include "beaconboard.h"

#include "support/demoplatform.h"
#include "support/processrunner.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <chrono>

namespace {

QByteArray fetch(const QUrl& url)
{
    // A single manager serves every fetch for the life of the process, so repeated polls reuse it.
    static QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    // A nested event loop blocks this call until the reply finishes, so callers see a synchronous
    // fetch.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    QByteArray body = reply->readAll();
    // The reply is freed on a later event-loop turn, after its body has been copied out.
    reply->deleteLater();
    return body;
}

} // namespace

double BeaconBoard::nowMs()
{
    // Whole microseconds divided by 1000 keep sub-millisecond precision: 12345678 µs gives
    // 12345.678 ms.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) /
           1000.0;
}

std::optional<double> BeaconBoard::waitFor(const QString& what, const QString& pagePrefix,
                                           double afterMs, int timeoutMs,
                                           const QString& detail) const
{
    std::optional<double> found;
    // The time comes from the platform's stamp, so how often we look here
    // does not change the figure.
    testsupport::waitFor(
        [&] {
            // Each poll overwrites found, so after a timeout it holds the last poll's nullopt.
            found = find(what, pagePrefix, afterMs, detail);
            return found.has_value();
        },
        timeoutMs);
    return found;
}

std::optional<double> BeaconBoard::find(const QString& what, const QString& pagePrefix,
                                        double afterMs, const QString& detail) const
{
    // An empty or unparsable body becomes an empty array through the JSON chain, so a failed fetch
    // counts as no match rather than an error.
    const QJsonArray beacons =
        QJsonDocument::fromJson(fetch(QUrl(m_baseUrl + demoroutes::kBeacons)))
            .object()
            .value(QStringLiteral("beacons"))
            .toArray();
    for (const auto& value : beacons) {
        const QJsonObject beacon = value.toObject();
        const double ms = beacon.value(QStringLiteral("ms")).toDouble();
        // The stamp must be strictly later than afterMs, so a beacon stamped exactly at the start
        // is skipped. An empty detail accepts any detail.
        if (ms > afterMs && beacon.value(QStringLiteral("what")).toString() == what &&
            beacon.value(QStringLiteral("page")).toString().startsWith(pagePrefix) &&
            (detail.isEmpty() || beacon.value(QStringLiteral("detail")).toString() == detail))
            return ms;
    }
    return std::nullopt;
}

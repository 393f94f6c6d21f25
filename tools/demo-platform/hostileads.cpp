/*
 * Builds the hostile ad markup and serves the pages its frames load. The other origin is worked
 * out once from the base URL, so the frames come from this same server under a second origin.
 * withAds puts two tiny iframes and a red link into the login page, all pointing at that origin.
 * handle serves /ads/frame/<word> pages whose script sends the frame on to its marker address.
 */
#include "hostileads.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The frames' own addresses must not carry the marker: each names its
// target by a word instead.
const QString kFramePrefix = QStringLiteral("/ads/frame/");
const QString kOtherHostFrame = QStringLiteral("other-host");
const QString kDataFrame = QStringLiteral("data");
const QString kDataTarget = QStringLiteral("data:text/html,<title>play_gamecode</title>");

} // namespace

HostileAds::HostileAds(const QString& baseUrl)
    : m_otherOrigin(
          QString(baseUrl).replace(QStringLiteral("//127.0.0.1"), QStringLiteral("//localhost")))
{
}

QString HostileAds::frameTarget(const QString& otherOrigin)
{
    return otherOrigin + QStringLiteral("/play_gamecode/91");
}

QString HostileAds::linkTarget(const QString& otherOrigin)
{
    return otherOrigin + QStringLiteral("/play_gamecode/92");
}

QByteArray HostileAds::withAds(const QByteArray& loginPage) const
{
    const QString frameStyle =
        QStringLiteral("position:fixed;right:0;bottom:0;width:8px;height:8px;border:0");
    const QString frames = m_otherOrigin + kFramePrefix;
    // The addresses are HTML-escaped because they go inside attribute values.
    const QString ads =
        QStringLiteral("<iframe id=\"ad-other-host\" style=\"%1\" src=\"%2\"></iframe>"
                       "<iframe id=\"ad-data\" style=\"%1\" src=\"%3\"></iframe>"
                       "<a id=\"hostile-link\" href=\"%4\" style=\"position:fixed;left:0;top:0;"
                       "width:160px;height:40px;z-index:9;background:#c00;color:#fff\">"
                       "广告 / Ad</a>")
            .arg(frameStyle, QString(frames + kOtherHostFrame).toHtmlEscaped(),
                 QString(frames + kDataFrame).toHtmlEscaped(),
                 linkTarget(m_otherOrigin).toHtmlEscaped());
    QByteArray page = loginPage;
    // The ads go in before the last </body>; a page without one gets them at its end.
    const qsizetype end = page.lastIndexOf("</body>");
    page.insert(end < 0 ? page.size() : end, ads.toUtf8());
    return page;
}

std::optional<Reply> HostileAds::handle(const QHttpServerRequest& request) const
{
    const QString path = request.url().path();
    if (!path.startsWith(kFramePrefix))
        return std::nullopt;
    const QString name = path.mid(kFramePrefix.size());
    QString target;
    if (name == kOtherHostFrame)
        target = frameTarget(m_otherOrigin);
    else if (name == kDataFrame)
        target = kDataTarget;
    else
        return std::nullopt;
    // A JSON string is a JavaScript string; "</" would end the script early.
    QString literal =
        QString::fromUtf8(QJsonDocument(QJsonArray{target}).toJson(QJsonDocument::Compact));
    literal.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    return Reply::html(QStringLiteral("<!DOCTYPE html><meta charset=\"utf-8\"><title>ad</title>"
                                      "<p>ad</p><script>location.href = %1[0];</script>")
                           .arg(literal)
                           .toUtf8());
}

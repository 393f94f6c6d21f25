// The version check and the download, with and without an offered update,
// and the hook that holds the check open.
#include "demoplatformprocess.h"
#include "httpexchange.h"

#include "support/filebytes.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>

#include <memory>

#include <gtest/gtest.h>

namespace {

const QString kDownload = QStringLiteral("/download/quorvel-launcher");

QString CheckPath(const QString& version)
{
    return QStringLiteral("/getClientVersion.php?p=tivrun&g=qnbx&v=") + version;
}

HttpAnswer Get(const DemoPlatformProcess& platform, const QString& pathAndQuery)
{
    return HttpExchange::get(QUrl(platform.url(pathAndQuery)));
}

TEST(DemoPlatformUpdateServer, WithoutAnOfferAnswersNoUpdateAndServesNothing)
{
    DemoPlatformProcess platform;
    ASSERT_TRUE(platform.isListening());
    const HttpAnswer check = Get(platform, CheckPath(QStringLiteral("1.0.0.0")));
    EXPECT_EQ(check.status, 200);
    EXPECT_EQ(check.body, QByteArray("0"));
    EXPECT_EQ(Get(platform, kDownload).status, 404);
}

TEST(DemoPlatformUpdateServer, OfferGoesToOtherVersionsAndTheDownloadIsTheFile)
{
    QByteArray bytes(300000, Qt::Uninitialized); // several socket writes' worth
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    const QString file =
        testsupport::MakeTemporaryFolder(QStringLiteral("demo-offer")) + QStringLiteral("/offered");
    ASSERT_TRUE(testsupport::WriteFileBytes(file, bytes));
    DemoPlatformProcess platform({QStringLiteral("--offer-update"), file,
                                  QStringLiteral("--offer-version"), QStringLiteral("1.0.0.9")});
    ASSERT_TRUE(platform.isListening());

    EXPECT_EQ(Get(platform, CheckPath(QStringLiteral("1.0.0.3"))).text(), platform.url(kDownload));
    EXPECT_EQ(Get(platform, CheckPath(QStringLiteral("1.0.0.9"))).body, QByteArray("0"));
    const HttpAnswer download = Get(platform, kDownload);
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.contentLength, bytes.size());
    EXPECT_TRUE(download.contentEncoding.isEmpty());
    EXPECT_TRUE(download.body == bytes) << "the download differs from the offered file";
}

TEST(DemoPlatformUpdateServer, CheckForAnotherProductIsRefused)
{
    DemoPlatformProcess platform;
    ASSERT_TRUE(platform.isListening());
    EXPECT_EQ(Get(platform, QStringLiteral("/getClientVersion.php?p=tivrun&g=other&v=1")).status,
              400);
    EXPECT_EQ(Get(platform, QStringLiteral("/getClientVersion.php?p=tivrun&g=qnbx")).status, 400);
}

TEST(DemoPlatformUpdateServer, HeldCheckStaysOpenUntilReleased)
{
    DemoPlatformProcess platform({QStringLiteral("--hold-version-check")});
    ASSERT_TRUE(platform.isListening());
    QNetworkAccessManager manager;
    const std::unique_ptr<QNetworkReply> check(
        manager.get(QNetworkRequest(QUrl(platform.url(CheckPath(QStringLiteral("1.0.0.0")))))));
    const QString pending =
        QStringLiteral("GET ") + CheckPath(QStringLiteral("1.0.0.0")) + QStringLiteral(" pending");
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return Get(platform, QStringLiteral("/control/requests")).text().contains(pending);
    }));
    EXPECT_FALSE(check->isFinished()) << "the platform has the check but must not answer it yet";

    const HttpAnswer release = Get(platform, QStringLiteral("/control/release-version-check"));
    EXPECT_EQ(QJsonDocument::fromJson(release.body).object().value(QStringLiteral("released")), 1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return check->isFinished(); }));
    EXPECT_EQ(check->readAll(), QByteArray("0"));
    EXPECT_EQ(Get(platform, CheckPath(QStringLiteral("1.0.0.1"))).body, QByteArray("0"))
        << "after the release, checks are answered at once";
}

} // namespace

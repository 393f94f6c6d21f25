// The version check and the download, with and without an offered update,
// and the hooks that hold the check open and the download half-way.
#include "support/demoplatform.h"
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

QString checkPath(const QString& version)
{
    return QStringLiteral("/getClientVersion.php?p=tivrun&g=qnbx&v=") + version;
}

TEST(DemoPlatformUpdateServer, WithoutAnOfferAnswersNoUpdateAndServesNothing)
{
    DemoPlatform platform;
    ASSERT_TRUE(platform.isListening());
    const HttpAnswer check = platform.get(checkPath(QStringLiteral("1.0.0.0")));
    EXPECT_EQ(check.status, 200);
    EXPECT_EQ(check.body, QByteArray("0"));
    EXPECT_EQ(platform.get(demoroutes::kDownload).status, 404);
}

// Random bytes, several socket writes' worth, in a file to offer.
QString offeredFile(QByteArray& bytes)
{
    bytes = QByteArray(300000, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    const QString file =
        testsupport::makeTemporaryFolder(QStringLiteral("demo-offer")) + QStringLiteral("/offered");
    return testsupport::writeFileBytes(file, bytes) ? file : QString();
}

TEST(DemoPlatformUpdateServer, OfferGoesToOtherVersionsAndTheDownloadIsTheFile)
{
    QByteArray bytes;
    const QString file = offeredFile(bytes);
    ASSERT_FALSE(file.isEmpty());
    DemoPlatform platform({QStringLiteral("--offer-update"), file,
                           QStringLiteral("--offer-version"), QStringLiteral("1.0.0.9")});
    ASSERT_TRUE(platform.isListening());

    EXPECT_EQ(platform.get(checkPath(QStringLiteral("1.0.0.3"))).text(),
              platform.url(demoroutes::kDownload));
    EXPECT_EQ(platform.get(checkPath(QStringLiteral("1.0.0.9"))).body, QByteArray("0"));
    const HttpAnswer download = platform.get(demoroutes::kDownload);
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.contentLength, bytes.size());
    EXPECT_TRUE(download.contentEncoding.isEmpty());
    EXPECT_TRUE(download.body == bytes) << "the download differs from the offered file";
}

TEST(DemoPlatformUpdateServer, CheckForAnotherProductIsRefused)
{
    DemoPlatform platform;
    ASSERT_TRUE(platform.isListening());
    EXPECT_EQ(platform.get(QStringLiteral("/getClientVersion.php?p=tivrun&g=other&v=1")).status,
              400);
    EXPECT_EQ(platform.get(QStringLiteral("/getClientVersion.php?p=tivrun&g=qnbx")).status, 400);
}

TEST(DemoPlatformUpdateServer, HeldCheckStaysOpenUntilReleased)
{
    DemoPlatform platform({QStringLiteral("--hold-version-check")});
    ASSERT_TRUE(platform.isListening());
    QNetworkAccessManager manager;
    const std::unique_ptr<QNetworkReply> check(
        manager.get(QNetworkRequest(QUrl(platform.url(checkPath(QStringLiteral("1.0.0.0")))))));
    const QString pending =
        QStringLiteral("GET ") + checkPath(QStringLiteral("1.0.0.0")) + QStringLiteral(" pending");
    ASSERT_TRUE(
        testsupport::waitFor([&] { return platform.requestLog().lines.contains(pending); }));
    EXPECT_FALSE(check->isFinished()) << "the platform has the check but must not answer it yet";

    const HttpAnswer release = platform.get(demoroutes::kReleaseVersionCheck);
    EXPECT_EQ(QJsonDocument::fromJson(release.body).object().value(QStringLiteral("released")), 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return check->isFinished(); }));
    EXPECT_EQ(check->readAll(), QByteArray("0"));
    EXPECT_EQ(platform.get(checkPath(QStringLiteral("1.0.0.1"))).body, QByteArray("0"))
        << "after the release, checks are answered at once";
}

TEST(DemoPlatformUpdateServer, HeldDownloadSendsHalfAndTheRestOnRelease)
{
    QByteArray bytes;
    const QString file = offeredFile(bytes);
    ASSERT_FALSE(file.isEmpty());
    DemoPlatform platform({QStringLiteral("--offer-update"), file,
                           QStringLiteral("--offer-version"), QStringLiteral("1.0.0.9"),
                           QStringLiteral("--hold-download")});
    ASSERT_TRUE(platform.isListening());
    QNetworkAccessManager manager;
    const std::unique_ptr<QNetworkReply> download(
        manager.get(QNetworkRequest(QUrl(platform.url(demoroutes::kDownload)))));
    QByteArray received;
    QObject::connect(download.get(), &QNetworkReply::readyRead,
                     [&] { received += download->readAll(); });
    ASSERT_TRUE(testsupport::waitFor([&] { return received.size() == bytes.size() / 2; }))
        << received.size() << " bytes arrived";
    EXPECT_EQ(download->header(QNetworkRequest::ContentLengthHeader).toLongLong(), bytes.size());
    EXPECT_FALSE(download->isFinished()) << "the rest must wait for the release";

    const HttpAnswer release = platform.get(demoroutes::kReleaseDownload);
    EXPECT_EQ(QJsonDocument::fromJson(release.body).object().value(QStringLiteral("released")), 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return download->isFinished(); }));
    received += download->readAll();
    EXPECT_EQ(download->error(), QNetworkReply::NoError) << download->errorString().toStdString();
    EXPECT_TRUE(received == bytes) << "the two halves differ from the offered file";
    EXPECT_TRUE(platform.get(demoroutes::kDownload).body == bytes)
        << "after the release, whole at once";
}

} // namespace

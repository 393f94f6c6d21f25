// The self-update in this process against a loopback HTTP server: every
// answer, status, length and signature case, checked by its exact log lines.
#include "selfupdatefixture.h"
#include "update/ed25519.h"

#include "base/paths.h"
#include "platform/processstarter.h"
#include "support/filebytes.h"
#include "support/loopbackhttpserver.h"
#include "support/processrunner.h"
#include "support/recordingstarter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace launcher;
using namespace testsupport;
using namespace updatetest;

// "12345" has five characters and means no update, while "123456" in the next test has six and is
// taken as an address; an answer starting with a negative number means no update whatever follows.
TEST_F(SelfUpdateTest, ShortOrNegativeAnswersMeanNoUpdate)
{
    for (const char* text : {"", "0", "-1", "12345", "-1 and text", "  -7 http://x/y"}) {
        QFile::remove(updateLogPath());
        answer(text);
        EXPECT_EQ(runCheck(), QStringList{QStringLiteral("Http QueryInfoStatusCode:200")} +
                                  noUpdate(QString::fromLatin1(text)))
            << text;
        ASSERT_TRUE(m_lastEnd.has_value());
        EXPECT_TRUE(m_lastEnd->noUpdate()) << text;
    }
    // Six answers made six requests, all of them checks, so no download was attempted.
    EXPECT_EQ(m_server.requests().size(), 6) << "fetched something besides the check";
    // The query names the product fields and the running version.
    EXPECT_EQ(m_server.requests().first(),
              QByteArray("/getClientVersion.php?p=tivrun&g=qnbx&v=1.0.0.5"));
    expectNothingReplaced();
}

TEST_F(SelfUpdateTest, LongerAnswersAreAddressesAndOnlyHttpOnesAreFetched)
{
    for (const char* text : {"abcdef", "123456", "7 http://127.0.0.1/x", "file:///etc/passwd",
                             "ftp://127.0.0.1/new"}) {
        QFile::remove(updateLogPath());
        answer(text);
        const QString address = QString::fromLatin1(text);
        EXPECT_EQ(runCheck(),
                  (QStringList{QStringLiteral("Http QueryInfoStatusCode:200"),
                               QStringLiteral("Server response check version msg:") + address,
                               QStringLiteral("ExcuUpdate,URL=") + address,
                               QStringLiteral("Update refused.Address is not http or https")}))
            << text;
        SCOPED_TRACE(text);
        expectEnded(UpdateRunEnd::Stage::Download, ErrorCode::Refused);
    }
    // Five requests for five checks: a refused address is never fetched.
    EXPECT_EQ(m_server.requests().size(), 5);
    expectNothingReplaced();
}

TEST_F(SelfUpdateTest, ErrorStatusesAndOverlongAnswersFailTheCheckLoggedAsNoUpdate)
{
    // The log reads each as an empty answer; the run's end says why.
    const struct
    {
        CannedResponse response;
        QStringList lines;
        ErrorCode failure;
    } cases[] = {
        {httpReply(404, "http://127.0.0.1/some/where/else"),
         QStringList{QStringLiteral("Http QueryInfoStatusCode:404")} + noUpdate(QString()),
         ErrorCode::Network},
        {httpReply(500, "oops, not an address"),
         QStringList{QStringLiteral("Http QueryInfoStatusCode:500")} + noUpdate(QString()),
         ErrorCode::Network},
        {httpReply(200, "http://127.0.0.1/" + QByteArray(1100, 'x')),
         QStringList{QStringLiteral("Http QueryInfoStatusCode:200"),
                     QStringLiteral("Server response too long(1024 bytes or more),ignored")} +
             noUpdate(QString()),
         ErrorCode::InvalidInput},
        {httpReply(302, "", std::nullopt, {{"Location", "file:///etc/passwd"}}),
         QStringList{
             QStringLiteral("Update refused.Redirect is not http or https:file:///etc/passwd")} +
             noUpdate(QString()),
         ErrorCode::Refused},
    };
    CannedResponse stalled = httpReply(200, "http://127.0.0", "40");
    stalled.holdOpen = true;
    QFile::remove(updateLogPath());
    m_server.serve(kPage, stalled);
    EXPECT_EQ(runCheck(), QStringList({QStringLiteral("Http QueryInfoStatusCode:200"),
                                       QStringLiteral("Try Download File Exception"),
                                       QStringLiteral("Transfer stalled,no data for 1000 ms")}) +
                              noUpdate(QString()))
        << "a check that stalls after its headers";
    expectEnded(UpdateRunEnd::Stage::Check, ErrorCode::Timeout);
    // Each case is logged as an empty answer; only the run's end tells the status, length and
    // redirect cases apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.response.bytes.left(40).toStdString());
        QFile::remove(updateLogPath());
        m_server.serve(kPage, c.response);
        EXPECT_EQ(runCheck(), c.lines);
        expectEnded(UpdateRunEnd::Stage::Check, c.failure);
    }
    // An answer of 1023 bytes is still read whole.
    QFile::remove(updateLogPath());
    const QByteArray longest = "http://127.0.0.1:9/" + QByteArray(1023 - 19, 'y');
    answer(longest);
    const QStringList lines = runCheck();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1],
              QStringLiteral("Server response check version msg:") + QString::fromLatin1(longest));
    expectNothingReplaced();
}

TEST_F(SelfUpdateTest, AServerThatNeverAcceptsIsGivenUpAfterTheConnectBound)
{
    // The listener never accepts, and the stall bound is raised to 60 s, so only the connect
    // bound, logged as 5000 ms, can end the check.
    UnacceptingListener listener;
    m_settings.baseUrl = listener.baseUrl();
    m_settings.stallTimeoutMs = 60000;
    EXPECT_EQ(runCheck(), QStringList({QStringLiteral("Try Download File Exception"),
                                       QStringLiteral("Connection timed out after 5000 ms")}) +
                              noUpdate(QString()));
    expectEnded(UpdateRunEnd::Stage::Check, ErrorCode::Timeout);
    expectNothingReplaced();
}

TEST_F(SelfUpdateTest, AVerifiedDownloadIsHandedOverWithTheTargetPath)
{
    const QByteArray update = signedLauncher(QStringLiteral("1.0.0.6"));
    // The answer's trailing line break stays in the log and the address.
    m_server.serve(kPage, httpReply(200, fileUrl().toUtf8() + "\n"));
    m_server.serve("/files/new", httpReply(200, update));
    const QString withBreak = fileUrl() + u'\n';
    const QStringList lines = runCheck();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Http QueryInfoStatusCode:200"),
                                  QStringLiteral("Server response check version msg:") + withBreak,
                                  QStringLiteral("ExcuUpdate,URL=") + withBreak,
                                  QStringLiteral("Http QueryInfoStatusCode:200"),
                                  QStringLiteral("Content length:%1").arg(update.size()),
                                  QStringLiteral("Finish download,file size=%1").arg(update.size()),
                                  QStringLiteral("Finish download,file md5=") +
                                      md5SumOf(updateDownloadPath())}));
    EXPECT_EQ(readFileBytes(updateDownloadPath()), update);
    // The download is made executable before it is started.
    EXPECT_TRUE(QFileInfo(updateDownloadPath()).isExecutable());
    ASSERT_EQ(m_starter.starts.size(), 1);
    // The starter records the program's bytes when it is started, so this proves that the verified
    // file is the one that ran.
    EXPECT_EQ(m_starter.programBytes[0], update);
    // The new process gets "-d " and the installed path, the target that the finish step then
    // replaces.
    EXPECT_EQ(m_starter.starts[0].second, QStringLiteral("-d ") + m_installed);
    // After the hand-over the running process ends once, with code 0.
    EXPECT_EQ(m_exitCodes, QList<int>{0});
    expectEnded(UpdateRunEnd::Stage::Download, std::nullopt);
    // The last progress signal reports the whole length as both received and total.
    EXPECT_EQ(m_lastProgress, (QList<qint64>{update.size(), update.size()}));
    EXPECT_EQ(readFileBytes(m_installed), launcherAt(kRunning))
        << "replacing is the new process's job";
}

// A server that compresses whenever the client allows it (as web servers
// commonly do) must still deliver the announced bytes unchanged.
TEST_F(SelfUpdateTest, AServerThatCompressesWhenAllowedStillDeliversTheExactFile)
{
    const QByteArray update = signedLauncher(QStringLiteral("1.0.0.6"));
    answer(fileUrl().toUtf8());
    // The route picks its reply for each request from the head of the request that was just
    // received.
    m_server.route("/files/new", [this, update](const QByteArray&) {
        const QByteArray head = m_server.requestHeads().last().toLower();
        // The file is deflated when the client sends no Accept-Encoding or accepts deflate, and
        // sent plain otherwise.
        if (!head.contains("accept-encoding:") || head.contains("deflate")) {
            // qCompress puts a 4-byte length in front of the zlib data; dropping it leaves the
            // stream that "deflate" names.
            const QByteArray deflated = qCompress(update).mid(4); // zlib stream
            return httpReply(
                200, deflated, std::nullopt,
                {{QByteArrayLiteral("Content-Encoding"), QByteArrayLiteral("deflate")}});
        }
        return httpReply(200, update);
    });
    runCheck();
    // Either way the file on disk must equal the signed bytes exactly.
    EXPECT_EQ(readFileBytes(updateDownloadPath()), update);
    ASSERT_EQ(m_starter.starts.size(), 1);
    EXPECT_EQ(m_exitCodes, QList<int>{0});
}

TEST_F(SelfUpdateTest, DownloadsThatAreNotGenuineNewerUpdatesAreRefusedAndDeleted)
{
    // A key pair the launcher does not know, used for the foreign-key case.
    const auto foreign = generateEd25519KeyPair();
    ASSERT_TRUE(foreign.ok());
    const QByteArray good = signedLauncher(QStringLiteral("1.0.0.6"));
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString refusal;
    } cases[] = {
        {"unsigned", launcherAt(QStringLiteral("1.0.0.6")),
         QStringLiteral("Update refused.File is not signed")},
        {"flipped byte", flipByte(good, good.size() / 2),
         QStringLiteral("Update refused.File content does not match its signature")},
        {"foreign key", signedLauncher(QStringLiteral("1.0.0.6"), foreign.value().privatePem),
         QStringLiteral("Update refused.Signed with an unknown key:") +
             QString::fromLatin1(keyIdOf(foreign.value().publicKey).toHex())},
        {"other product",
         signedLauncher(QStringLiteral("1.0.0.6"), demoPrivateKey(), QStringLiteral("abcd")),
         QStringLiteral("Update refused.Update is for another product:abcd")},
        {"older", signedLauncher(QStringLiteral("1.0.0.4")),
         QStringLiteral("Update refused.Version is not newer:1.0.0.4,Current Version:1.0.0.5")},
        {"equal", signedLauncher(kRunning),
         QStringLiteral("Update refused.Version is not newer:1.0.0.5,Current Version:1.0.0.5")},
    };
    // Every case downloads completely, is then refused after its md5 line, and its file is
    // deleted.
    for (const auto& c : cases) {
        QFile::remove(updateLogPath());
        offer(httpReply(200, c.bytes));
        // The md5 is taken over the served bytes, which is what the log reports for a complete
        // download.
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(c.bytes, QCryptographicHash::Md5).toHex());
        const QStringList expected =
            downloadStart(c.bytes.size()) +
            QStringList{QStringLiteral("Finish download,file size=%1").arg(c.bytes.size()),
                        QStringLiteral("Finish download,file md5=") + digest, c.refusal};
        EXPECT_EQ(runCheck(), expected) << c.name;
        EXPECT_FALSE(QFile::exists(updateDownloadPath())) << c.name;
        ASSERT_TRUE(m_lastEnd.has_value());
        // The run's error text is the same refusal that the log shows.
        EXPECT_EQ(m_lastEnd->status.errorText(), c.refusal) << c.name;
    }
    expectNothingReplaced();
}

TEST_F(SelfUpdateTest, StatusesLengthsAndStallsFollowTheDownloadAccounting)
{
    // With a bounded reply buffer, Qt 6.4 drops what the socket still holds
    // when the server closes before the announced end; this test is about
    // the accounting of every byte sent, the bound has tests of its own.
    m_settings.transferBufferBytes = 0;
    const QByteArray good = signedLauncher(QStringLiteral("1.0.0.6"));
    const QByteArray n = QByteArray::number(good.size());
    const QString head = QStringLiteral("Http QueryInfoStatusCode:200");
    // The check's three lines come first in every case, the tail differs.
    const QStringList start = downloadStart(0).mid(0, 3);
    // Half the file is sent under the full length and the connection is held open, so the stall
    // bound ends it with half a file on disk.
    CannedResponse stalled = httpReply(200, good.left(good.size() / 2), n);
    stalled.holdOpen = true;
    const struct
    {
        const char* name;
        CannedResponse response;
        QStringList tail;
        qint64 fileSizeAfter; // -1: no file
        ErrorCode failure;    // why the run ended without a hand-over
    } cases[] = {
        {"404",
         httpReply(404, "gone"),
         {QStringLiteral("Http QueryInfoStatusCode:404")},
         -1,
         ErrorCode::Network},
        {"500",
         httpReply(500, good),
         {QStringLiteral("Http QueryInfoStatusCode:500")},
         -1,
         ErrorCode::Network},
        {"no length",
         httpReply(200, good, QByteArray()),
         {head, QStringLiteral("Content length:0"),
          QStringLiteral("ERROR!Before download dwFileSize == dwToatlSize,exit")},
         -1,
         ErrorCode::Refused},
        {"length not a number",
         httpReply(200, good, "abc"),
         {head, QStringLiteral("Content length:0"),
          QStringLiteral("ERROR!Before download dwFileSize == dwToatlSize,exit")},
         -1,
         ErrorCode::Refused},
        {"one byte short",
         httpReply(200, good, QByteArray::number(good.size() + 1)),
         {head, QStringLiteral("Content length:%1").arg(good.size() + 1)},
         good.size(),
         ErrorCode::Network},
        // HTTP ends the body at the announced length: the extra byte never
        // arrives, and what did arrive lacks the end of its signature.
        {"one byte long",
         httpReply(200, good, QByteArray::number(good.size() - 1)),
         {head, QStringLiteral("Content length:%1").arg(good.size() - 1),
          QStringLiteral("Finish download,file size=%1").arg(good.size() - 1),
          QStringLiteral("Finish download,file md5=") +
              QString::fromLatin1(
                  QCryptographicHash::hash(good.chopped(1), QCryptographicHash::Md5).toHex()),
          QStringLiteral("Update refused.File is not signed")},
         -1,
         ErrorCode::Refused},
        {"over the cap",
         httpReply(200, "", "268435457"),
         {head, QStringLiteral("Content length:268435457"),
          QStringLiteral("Update refused.Content length over limit:268435456")},
         -1,
         ErrorCode::Refused},
        {"redirect to a file",
         httpReply(302, "", std::nullopt, {{"Location", "file:///etc/passwd"}}),
         {QStringLiteral("Update refused.Redirect is not http or https:file:///etc/passwd")},
         -1,
         ErrorCode::Refused},
        {"stalled",
         stalled,
         {head, QStringLiteral("Content length:") + QString::fromLatin1(n),
          QStringLiteral("Try Download File Exception"),
          QStringLiteral("Transfer stalled,no data for 1000 ms")},
         good.size() / 2,
         ErrorCode::Timeout},
    };
    // Each case starts from an empty log and a new offer at /files/new.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(updateLogPath());
        offer(c.response);
        EXPECT_EQ(runCheck(), start + c.tail);
        // A missing download counts as -1, matching fileSizeAfter.
        EXPECT_EQ(QFileInfo::exists(updateDownloadPath()) ? QFileInfo(updateDownloadPath()).size()
                                                          : -1,
                  c.fileSizeAfter);
        expectEnded(UpdateRunEnd::Stage::Download, c.failure);
    }
    expectNothingReplaced();
}

TEST_F(SelfUpdateTest, AnHttpRedirectIsFollowed)
{
    const QByteArray update = signedLauncher(QStringLiteral("1.0.0.6"));
    // The offered address answers 301 with a Location at /files/moved, where the real file is
    // served.
    offer(httpReply(301, "", std::nullopt,
                    {{"Location", fileUrl(QStringLiteral("moved")).toUtf8()}}));
    m_server.serve("/files/moved", httpReply(200, update));
    const QStringList lines = runCheck();
    // Seven lines, as for a download without a redirect: the redirect itself adds no log line.
    ASSERT_EQ(lines.size(), 7) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("Http QueryInfoStatusCode:200"));
    EXPECT_EQ(m_exitCodes, QList<int>{0});
}

// A launcher running from the cache folder (a finish that failed) hands
// over to the installed name, never to its own temporary one.
TEST_F(SelfUpdateTest, TheTargetIsTheProductsNameWhateverTheRunningFileIsCalled)
{
    // The running file is the download in the cache folder, as after a finish that failed.
    m_settings.selfPath = updateDownloadPath();
    UpdateClient updater(m_settings);
    // prepare takes the temporary name and the cache subfolder; the target must still come out as
    // the installed path.
    updater.prepare(QStringLiteral("\\zpqnbxtmp.exe"), updateSubFolder());
    EXPECT_EQ(updater.targetExePath(), m_installed);
}

// A file in the download's place without a resume record is nobody's
// partial download: its bytes are never counted towards the new file.
TEST_F(SelfUpdateTest, AFileAlreadyPresentIsReplacedNotSplicedIn)
{
    const QByteArray update = signedLauncher(QStringLiteral("1.0.0.6"));
    m_server.serve("/files/new", httpReply(200, update));
    answer(fileUrl().toUtf8());
    // A prefix of the real update, a file of the right size with wrong bytes, and a short junk
    // file.
    const QByteArray present[] = {update.left(1000), QByteArray(update.size(), 'x'),
                                  QByteArray(100, 'x')};
    for (const QByteArray& bytes : present) {
        SCOPED_TRACE(bytes.size());
        m_exitCodes.clear();
        UpdateClient updater(m_settings);
        updater.prepare(QStringLiteral("\\zpqnbxtmp.exe"), updateSubFolder());
        // The planted file sits exactly where the download will be written.
        EXPECT_EQ(updater.tempExePath(), updateDownloadPath());
        EXPECT_EQ(updater.targetExePath(), m_installed);
        std::optional<CheckOutcome> checked;
        QObject::connect(&updater, &UpdateClient::versionChecked,
                         [&](const CheckOutcome& outcome) { checked = outcome; });
        // The check runs on its own here, so the log can be cleared and the file planted before
        // the download begins.
        updater.checkVersion(m_settings.baseUrl, m_settings.checkPage, kRunning);
        ASSERT_TRUE(waitFor([&] { return checked.has_value(); }, 60000));
        ASSERT_TRUE(checked->ok() && checked->value().has_value());
        QFile::remove(updateLogPath());
        // The file is planted after the check and before the download, so only the download can
        // meet it.
        EXPECT_TRUE(writeFileBytes(updater.tempExePath(), bytes));
        std::optional<Status> ended;
        QObject::connect(&updater, &UpdateClient::downloadEnded,
                         [&](const Status& outcome) { ended = outcome; });
        updater.downloadUpdate(checked->value()->address);
        ASSERT_TRUE(waitFor([&] { return ended.has_value(); }, 60000));
        expectOutcome(*ended, std::nullopt);
        const QStringList lines = updateLogMessages(updateLogPath());
        // Five lines: the address, the status, the length, the size and the md5, with no line
        // about bytes already present.
        ASSERT_EQ(lines.size(), 5) << lines.join(u'\n').toStdString();
        // The full length is fetched whatever the planted file held.
        EXPECT_EQ(lines[2], QStringLiteral("Content length:%1").arg(update.size()));
        // The planted bytes were replaced, not kept as a start of the file.
        EXPECT_EQ(readFileBytes(updateDownloadPath()), update);
        EXPECT_EQ(m_exitCodes, QList<int>{0});
    }
}

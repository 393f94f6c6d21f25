// The downloaded update is this run's own file: one update at a time per
// user, the bytes that were verified are the bytes that are started, and an
// update that cannot be started leaves the launcher as it was.
#include "selfupdatefixture.h"

#include "platform/instancelock.h"
#include "platform/processstarter.h"
#include "update/resumerecord.h"

#include <QCryptographicHash>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace updatetest;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777
                                                                   : mode_t(-1);
}

} // namespace

TEST_F(SelfUpdateTest, WhileAnotherUpdateRunsNothingIsFetchedAndItsFileIsLeftAlone)
{
    const QByteArray update = signedLauncher(QStringLiteral("1.0.0.6"));
    offer(httpReply(200, update));
    // The other run: its lock and the part it has downloaded so far.
    const QDir cache(cacheDir());
    ASSERT_TRUE(cache.mkpath(QStringLiteral(".")));
    Result<InstanceLock> other =
        InstanceLock::tryAcquire(updateDownloadPath() + QStringLiteral(".lock"));
    ASSERT_TRUE(other.ok()) << other.errorText().toStdString();
    const QByteArray part = update.left(1000);
    ASSERT_TRUE(writeFileBytes(updateDownloadPath(), part));

    EXPECT_EQ(runCheck(),
              (QStringList{QStringLiteral("Http QueryInfoStatusCode:200"),
                           QStringLiteral("Server response check version msg:") + fileUrl(),
                           QStringLiteral("ExcuUpdate,URL=") + fileUrl(),
                           QStringLiteral("Update failure.Another update is running")}));
    expectEnded(UpdateRunEnd::Stage::Download, ErrorCode::Refused);
    EXPECT_EQ(readFileBytes(updateDownloadPath()), part);
    EXPECT_EQ(m_server.requests().size(), 1) << "the file was not asked for";
    expectNothingReplaced();

    // Once the other run ends, the next run updates.
    other.value().release();
    QFile::remove(updateLogPath());
    runCheck();
    expectEnded(UpdateRunEnd::Stage::Download, std::nullopt);
    ASSERT_EQ(m_starter.programBytes.size(), 1);
    EXPECT_EQ(m_starter.programBytes[0], update);
}

// Writing and reading go through the download's own descriptor: a name
// replaced on the way changes nothing of what is verified and started.
TEST_F(SelfUpdateTest, TheFileIsPrivateAndWhatStartsIsWhatWasDownloadedWhateverTheNameHolds)
{
    const QByteArray update = signedLauncher(QStringLiteral("1.0.0.6"));
    offer(httpReply(200, update));
    ASSERT_TRUE(QDir().mkpath(cacheDir()));
    ASSERT_TRUE(QFile::setPermissions(
        cacheDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteGroup |
                        QFile::ExeGroup | QFile::WriteOther | QFile::ExeOther));
    const QString impostor = cacheDir() + QStringLiteral("/impostor");
    ASSERT_TRUE(writeFileBytes(impostor, signedLauncher(QStringLiteral("1.0.0.7"))));
    mode_t whileWritten = 0;
    m_onProgress = [&] {
        if (whileWritten != 0)
            return;
        whileWritten = modeOf(updateDownloadPath());
        // A second writer puts its own, genuinely signed, file in the name.
        ASSERT_EQ(::rename(QFile::encodeName(impostor).constData(),
                           QFile::encodeName(updateDownloadPath()).constData()),
                  0);
    };
    runCheck();
    EXPECT_EQ(whileWritten, mode_t(0600));
    EXPECT_EQ(modeOf(cacheDir()) & 022, mode_t(0)) << "others may not write the cache folder";
    expectEnded(UpdateRunEnd::Stage::Download, std::nullopt);
    ASSERT_EQ(m_starter.programBytes.size(), 1);
    EXPECT_EQ(m_starter.programBytes[0], update);
}

// A verified update that the system will not start (here: another process
// still holds it open for writing) keeps the running launcher, says why in
// the update log and leaves no download to fail again at the next start.
TEST_F(SelfUpdateTest, AnUpdateThatCannotBeStartedKeepsTheLauncherAndRemovesTheDownload)
{
    const QByteArray update = signedLauncher(QStringLiteral("1.0.0.6"));
    offer(httpReply(200, update));
    m_settings.starter = &ProcessStarter::system();
    int writer = -1;
    m_onProgress = [&] {
        if (writer < 0)
            writer =
                ::open(QFile::encodeName(updateDownloadPath()).constData(), O_WRONLY | O_CLOEXEC);
    };
    const QStringList lines = runCheck();
    ASSERT_GE(writer, 0) << std::strerror(errno);
    ::close(writer);
    QStringList expected = downloadStart(update.size());
    expected << QStringLiteral("Finish download,file size=%1").arg(update.size())
             << QStringLiteral("Finish download,file md5=") +
                    QString::fromLatin1(
                        QCryptographicHash::hash(update, QCryptographicHash::Md5).toHex())
             << QStringLiteral("Update failure.Cannot start the update:Text file busy");
    EXPECT_EQ(lines, expected);
    expectEnded(UpdateRunEnd::Stage::Download, ErrorCode::Failed);
    EXPECT_EQ(m_lastEnd->status.systemError(), ETXTBSY);
    EXPECT_TRUE(m_exitCodes.isEmpty()) << "the launcher must go on";
    EXPECT_FALSE(QFile::exists(updateDownloadPath()));
    EXPECT_FALSE(QFile::exists(resumeRecordPath(updateDownloadPath())));
    EXPECT_EQ(readFileBytes(m_installed), launcherAt(kRunning));
}

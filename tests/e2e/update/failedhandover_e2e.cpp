// The real launcher on the demo platform is offered a genuine update that
// the system then refuses to start: the player keeps the launcher, on its
// login page, and the update log says why.
#include "support/demoplatform.h"
#include "support/processrunner.h"
#include "support/signedupdate.h"

#include "support/desktop/launcherrun.h"
#include "support/desktop/screen.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using testsupport::waitFor;

namespace {

// A descriptor the test holds open and closes at its end.
struct HeldDescriptor
{
    int fd = -1;
    ~HeldDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

TEST(FailedHandOverE2e, AnUpdateThatCannotStartLeavesTheLoginPageUpAndNoDownload)
{
    LauncherRun run;
    const QString home = run.profile().home();
    QString why;
    const QString offered = testsupport::signedUpdate(QStringLiteral(LAUNCHER_EXE), home,
                                                      QStringLiteral("1.0.0.9"), &why);
    ASSERT_FALSE(offered.isEmpty()) << why.toStdString();
    DemoPlatform platform({QStringLiteral("--offer-update"), offered,
                           QStringLiteral("--offer-version"), QStringLiteral("1.0.0.9"),
                           QStringLiteral("--hold-download")},
                          DemoPlatform::Port::Build);
    ASSERT_TRUE(platform.isListening()) << platform.whyNotListeningOnBuildPort().toStdString();
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.waitForWindows()) << run.log().toStdString();

    // Half the file has arrived. Another program opens it for writing and
    // keeps it open (a backup or a scanner might): the system will not start
    // a file that is open for writing.
    const QString download = run.profile().updateDownload();
    ASSERT_TRUE(waitFor([&] {
        return platform.requestLog().lines.contains(
            QStringLiteral("GET /download/quorvel-launcher 200"));
    })) << run.log().toStdString();
    HeldDescriptor writer;
    ASSERT_TRUE(waitFor([&] {
        writer.fd = ::open(QFile::encodeName(download).constData(), O_WRONLY | O_CLOEXEC);
        return writer.fd >= 0;
    })) << std::strerror(errno);
    platform.get(demoroutes::kReleaseDownload);

    ASSERT_TRUE(run.waitForLog(QStringLiteral("showing the login page")))
        << run.log().toStdString();
    grabScreen(run.geometry(run.pictureWindow()))
        .save(screenshotPath(QStringLiteral("login-after-failed-handover.png")));
    EXPECT_TRUE(run.isRunning());
    EXPECT_FALSE(run.log().contains(QStringLiteral("handed over"))) << run.log().toStdString();
    const QStringList lines = testsupport::updateLogMessages(run.profile().updateLog());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("Update failure.Cannot start the update:Text file busy"))
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(download));

    // It is still the launcher of this user: another start brings it forward.
    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.setEnvironment(run.profile().environment());
    second.start(QStringLiteral(LAUNCHER_EXE), {QStringLiteral("1")});
    ASSERT_TRUE(second.waitForFinished(30000));
    const QString output = QString::fromUtf8(second.readAll());
    EXPECT_EQ(second.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("asked to come forward"))) << output.toStdString();
    EXPECT_TRUE(run.isRunning());
}

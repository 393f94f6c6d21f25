// The three-process self-update with real executables: an installed old
// launcher finds a signed newer one on a loopback server, downloads it and
// hands over; the new one replaces the installed file and starts it; that
// one checks again and finds nothing newer.
#include "support/filebytes.h"
#include "support/launcherprofile.h"
#include "support/loopbackhttpserver.h"
#include "support/processrunner.h"
#include "support/signedupdate.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace testsupport;

namespace {

const QString kSeparator = QStringLiteral("=====================");
const QString kPage = QStringLiteral("/getClientVersion.php?p=tivrun&g=qnbx&v=");

void runTool(const QString& program, const QStringList& arguments)
{
    const ProcessResult result = runCommand(program, arguments);
    ASSERT_EQ(result.exitCode, 0) << program.toStdString() << ": " << result.output.toStdString();
}

// Keeps putting its own file into a name, each time whole and at once (a
// hard link renamed over it), the way another writer's atomic save would.
class NameSwapper
{
public:
    NameSwapper(const QString& source, const QString& name)
        : m_source(QFile::encodeName(source)), m_name(QFile::encodeName(name)),
          m_temporary(m_name + ".swap"), m_thread([this] { run(); })
    {
    }
    ~NameSwapper() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int swaps() const { return m_swaps; }

private:
    void run()
    {
        while (!m_stop) {
            ::unlink(m_temporary.constData());
            if (::link(m_source.constData(), m_temporary.constData()) == 0 &&
                std::rename(m_temporary.constData(), m_name.constData()) == 0)
                ++m_swaps;
            // The writer's pace, so the launchers it races keep a core.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    QByteArray m_source, m_name, m_temporary;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_swaps{0};
    std::thread m_thread;
};

class SelfUpdateE2e : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_profile.resDir()));
        // One build gives both launchers: stamp the versions, then sign the new one.
        const QString stamp = QStringLiteral(STAMP_VERSION_EXE);
        const QString driver = QStringLiteral(UPDATE_DRIVER_EXE);
        runTool(stamp, {driver, m_profile.installedExe(), QStringLiteral("1.0.0.3")});
        m_signedNew = signedDriverAt(QStringLiteral("1.0.0.9"));
        m_oldBytes = readFileBytes(m_profile.installedExe());
        m_server.route("/getClientVersion.php", [this](const QByteArray& target) {
            return httpReply(200,
                             target.endsWith("v=1.0.0.3") ? fileUrl().toUtf8() : QByteArray("0"));
        });
    }

    // A stamped and signed copy of the driver at version.
    QString signedDriverAt(const QString& version)
    {
        QString why;
        QString signedCopy = testsupport::signedUpdate(QStringLiteral(UPDATE_DRIVER_EXE),
                                                       m_profile.home(), version, &why);
        EXPECT_FALSE(signedCopy.isEmpty()) << why.toStdString();
        return signedCopy;
    }

    QString fileUrl() const
    {
        return m_server.baseUrl() + QStringLiteral("/files/quorvel-launcher");
    }

    // Starts the installed launcher the way its shortcut does and waits until
    // the log ends with lines.
    void runInstalledUntilLogEndsWith(const QStringList& lines)
    {
        QStringList env = childEnvironment(m_profile.home());
        env << QStringLiteral("LAUNCHER_TEST_UPDATE_BASE=") + m_server.baseUrl();
        m_output = m_profile.home() + QStringLiteral("/output.txt");
        QProcess process;
        process.setEnvironment(env);
        process.setStandardOutputFile(m_output);
        process.setStandardErrorFile(m_output, QIODevice::Append);
        process.start(QStringLiteral("/bin/bash"),
                      {QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$1\""),
                       m_profile.installedExe() + QStringLiteral(" 1"), m_profile.installedExe()});
        ASSERT_TRUE(process.waitForStarted());
        const bool ended = waitFor(
            [&] {
                const QStringList all = updateLogMessages(m_profile.updateLog());
                return all.mid(qMax<qsizetype>(0, all.size() - lines.size())) == lines;
            },
            120000);
        EXPECT_TRUE(ended) << updateLogMessages(m_profile.updateLog()).join(u'\n').toStdString()
                           << "\n"
                           << readFileBytes(m_output).toStdString();
        EXPECT_TRUE(waitFor([&] { return process.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    // The third process's run: the new version asks and is offered nothing.
    QStringList lastRunLines() const
    {
        return {m_server.baseUrl() + kPage + QStringLiteral("1.0.0.9"),
                QStringLiteral("Http QueryInfoStatusCode:200"),
                QStringLiteral("Server response check version msg:0"),
                QStringLiteral("Finish Update."), kSeparator};
    }

    LoopbackHttpServer m_server;
    LauncherProfile m_profile;
    QString m_signedNew, m_output;
    QByteArray m_oldBytes;
};

} // namespace

TEST_F(SelfUpdateE2e, AnOldInstalledLauncherUpdatesItselfAcrossThreeProcesses)
{
    const QByteArray update = readFileBytes(m_signedNew);
    m_server.serve("/files/quorvel-launcher", httpReply(200, update));
    const QStringList lastRun = lastRunLines();
    runInstalledUntilLogEndsWith(lastRun);

    EXPECT_EQ(readFileBytes(m_profile.installedExe()), update);
    EXPECT_TRUE(QFileInfo(m_profile.installedExe()).isExecutable());
    const QString digest = md5SumOf(m_profile.installedExe());
    EXPECT_EQ(updateLogMessages(m_profile.updateLog()),
              (QStringList{m_server.baseUrl() + kPage + QStringLiteral("1.0.0.3"),
                           QStringLiteral("Http QueryInfoStatusCode:200"),
                           QStringLiteral("Server response check version msg:") + fileUrl(),
                           QStringLiteral("ExcuUpdate,URL=") + fileUrl(),
                           QStringLiteral("Http QueryInfoStatusCode:200"),
                           QStringLiteral("Content length:%1").arg(update.size()),
                           QStringLiteral("Finish download,file size=%1").arg(update.size()),
                           QStringLiteral("Finish download,file md5=") + digest,
                           QStringLiteral("Finish download,current file md5=") + digest,
                           QStringLiteral("Update success.Current Version:1.0.0.9"), kSeparator} +
               lastRun));
    EXPECT_EQ(
        m_server.requests(),
        (QList<QByteArray>{(kPage + QStringLiteral("1.0.0.3")).toUtf8(), "/files/quorvel-launcher",
                           (kPage + QStringLiteral("1.0.0.9")).toUtf8()}));
    // The old launcher and the new one were the launcher in turn: the finish
    // waited for the old one, the new one for the finish, and neither start
    // found another launcher to hand itself to.
    const QString output = QString::fromUtf8(readFileBytes(m_output));
    EXPECT_EQ(output.count(QStringLiteral("launcher.instance: listening at")), 2)
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("runs already"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("not started"))) << output.toStdString();
}

TEST_F(SelfUpdateE2e, ATamperedUpdateIsRefusedAndTheInstalledLauncherKept)
{
    QByteArray update = readFileBytes(m_signedNew);
    update[update.size() / 3] = static_cast<char>(update[update.size() / 3] ^ 0x20);
    m_server.serve("/files/quorvel-launcher", httpReply(200, update));
    runInstalledUntilLogEndsWith(
        {QStringLiteral("Update refused.File content does not match its signature")});
    EXPECT_EQ(readFileBytes(m_profile.installedExe()), m_oldBytes);
    EXPECT_FALSE(QFile::exists(m_profile.updateDownload()));
    EXPECT_EQ(m_server.requests().size(), 2);
}

// While the update runs, another writer keeps swapping its own file into the
// download's name, a genuinely signed one at that: what is verified, started
// and installed is still the file that this update downloaded.
TEST_F(SelfUpdateE2e, AFileSwappedIntoTheDownloadsNameIsNeitherVerifiedNorStarted)
{
    const QByteArray update = readFileBytes(m_signedNew);
    m_server.serve("/files/quorvel-launcher", httpReply(200, update));
    const QString impostor = signedDriverAt(QStringLiteral("1.0.0.7"));
    ASSERT_TRUE(QDir().mkpath(m_profile.cacheDir()));
    NameSwapper swapper(impostor, m_profile.updateDownload());
    runInstalledUntilLogEndsWith(lastRunLines());
    swapper.stop();

    EXPECT_GT(swapper.swaps(), 0);
    EXPECT_EQ(readFileBytes(m_profile.installedExe()), update);
    const QStringList lines = updateLogMessages(m_profile.updateLog());
    const QString digest = md5SumOf(m_profile.installedExe());
    EXPECT_TRUE(lines.contains(QStringLiteral("Finish download,file md5=") + digest));
    EXPECT_TRUE(lines.contains(QStringLiteral("Finish download,current file md5=") + digest));
    EXPECT_TRUE(lines.contains(QStringLiteral("Update success.Current Version:1.0.0.9")))
        << lines.join(u'\n').toStdString();
}

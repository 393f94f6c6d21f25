#include "app/startup.h"

#include "base/paths.h"
#include "support/casename.h"
#include "support/filebytes.h"
#include "support/processrunner.h"
#include "support/recordingstarter.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

using namespace launcher;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

namespace {

struct StartupCase
{
    std::string name;
    // "{installed}" stands for the installed executable's path.
    const char* line;
    // The one mode body that ran, with what it was given; empty when none did.
    const char* ran;
    int exitCode;
    // The update log's messages.
    QStringList log;
};

void PrintTo(const StartupCase& c, std::ostream* out)
{
    *out << c.name << ": \"" << c.line << '"';
}

const QString kRefused = QStringLiteral("Update refused.Target is not in the install folder:");
const QString kSeparator = QStringLiteral("=====================");

const StartupCase kCases[] = {
    {"FinishedUpdateEndsTheProcess",
     "-d {installed}",
     "",
     0,
     // The digest of "new launcher"; a file without a version note has this text.
     {QStringLiteral("Finish download,current file md5=df3e89a132146be42b837ba636bc0d50"),
      QStringLiteral("Update success.Current Version:None VerSion Supprot"), kSeparator}},
    {"BareDashDRunsTheWindowAndWritesNothing", "-d", "window 0 ", 5, {}},
    {"DashDAndABlankIsRefusedThenRunsTheWindow", "-d ", "window 0 ", 5, {kRefused, kSeparator}},
    {"RefusedFinishRunsTheWindowWithTheLinesArguments",
     "-d /tmp/x -frameWnd=7 -gameurl=u a",
     "window 7 u a",
     5,
     {kRefused + QStringLiteral("/tmp/x -frameWnd=7 -gameurl=u a"), kSeparator}},
    {"ConfirmationGetsNothing", "/opt/q/quorvel-launcher -u", "confirm", 3, {}},
    {"CleanupGetsThePathAsWritten",
     "-u /home/p/a b/quorvel-launcher",
     "cleanup /home/p/a b/quorvel-launcher",
     4,
     {}},
    {"ToggleOnlyAsksTheRunningLauncher", "/opt/q/quorvel-launcher --toggle", "toggle", 6, {}},
    {"NormalRunGetsNoHost", "/opt/q/quorvel-launcher 1", "window 0 ", 5, {}},
    {"SecondaryWindowGetsHostAndAddress",
     "x -frameWnd=42 -gameurl=http://g/a b",
     "window 42 http://g/a b",
     5,
     {}},
};

// The installed launcher, and mode bodies that note what they were given.
class StartupTest : public ::testing::TestWithParam<StartupCase>
{
protected:
    void SetUp() override
    {
        QDir().mkpath(resourceDir());
        QFile::remove(updateLogPath());
        m_self = testsupport::makeTemporaryFolder(QStringLiteral("download")) +
                 QStringLiteral("/quorvel-launcher");
        ASSERT_TRUE(writeFileBytes(m_self, "new launcher"));
        ASSERT_TRUE(writeFileBytes(m_installed, "old launcher"));
        m_handlers.uninstallConfirm = [this] {
            m_ran << QStringLiteral("confirm");
            return 3;
        };
        m_handlers.uninstallCleanup = [this](const QString& installedExecutable) {
            m_ran << QStringLiteral("cleanup ") + installedExecutable;
            return 4;
        };
        m_handlers.toggle = [this] {
            m_ran << QStringLiteral("toggle");
            return 6;
        };
        m_handlers.windowRun = [this](const WindowRunArguments& arguments) {
            m_ran << QStringLiteral("window %1 %2")
                         .arg(arguments.parentWindow)
                         .arg(arguments.gameUrl);
            return 5;
        };
    }

    QString m_installed = installDir() + QStringLiteral("quorvel-launcher");
    QString m_self;
    ModeHandlers m_handlers;
    testsupport::RecordingStarter m_starter;
    QStringList m_ran;
};

INSTANTIATE_TEST_SUITE_P(Lines, StartupTest, ::testing::ValuesIn(kCases), testsupport::CaseName{});

} // namespace

TEST_P(StartupTest, RunsTheOneModeTheLineAsksFor)
{
    const StartupCase& c = GetParam();
    const QString line =
        QString::fromUtf8(c.line).replace(QStringLiteral("{installed}"), m_installed);
    EXPECT_EQ(runStartup(parseCommandLine(line), m_self, m_handlers, m_starter), c.exitCode);
    const QString ran = QString::fromUtf8(c.ran);
    EXPECT_EQ(m_ran, ran.isEmpty() ? QStringList() : QStringList{ran});
    EXPECT_EQ(testsupport::updateLogMessages(updateLogPath()), c.log);
    const bool handedOver = ran.isEmpty();
    EXPECT_EQ(readFileBytes(m_installed), QByteArray(handedOver ? "new launcher" : "old launcher"));
    using Starts = QList<QPair<QString, QString>>;
    const Starts expectedStarts = handedOver ? Starts{{m_installed, QString()}} : Starts{};
    EXPECT_EQ(m_starter.starts, expectedStarts);
}

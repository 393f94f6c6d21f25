// Starting and stopping demo-platform: failures a script must be able to
// tell apart, and a clean end on SIGTERM.
#include "support/casename.h"
#include "support/demoplatform.h"
#include "support/processrunner.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct StartFailure
{
    const char* name;
    QStringList arguments; // "{TAKEN}": a port another socket holds
    int exitCode;
    const char* message;
};

void PrintTo(const StartFailure& failure, std::ostream* os)
{
    *os << failure.name << ": " << failure.arguments.join(u' ').toStdString();
}

const StartFailure kFailures[] = {
    {"taken_port", {QStringLiteral("--port"), QStringLiteral("{TAKEN}")}, 3, "already in use"},
    {"port_out_of_range", {QStringLiteral("--port"), QStringLiteral("70000")}, 2, "--port"},
    {"offer_without_version",
     {QStringLiteral("--offer-update"), QStringLiteral("/etc/hostname")},
     2,
     "--offer-version"},
    {"unreadable_offer",
     {QStringLiteral("--offer-update"), QStringLiteral("/nonexistent/launcher"),
      QStringLiteral("--offer-version"), QStringLiteral("1.0.0.9")},
     5,
     "/nonexistent/launcher"},
    {"held_download_without_offer", {QStringLiteral("--hold-download")}, 2, "--hold-download"},
    {"game_dir_not_a_folder",
     {QStringLiteral("--game-dir"), QStringLiteral("/nonexistent/game")},
     2,
     "/nonexistent/game"},
    {"game_page_in_no_game_dir",
     {QStringLiteral("--game-dir"), QStringLiteral("/etc"), QStringLiteral("--game-page"),
      QStringLiteral("nosuch.html")},
     2,
     "nosuch.html"},
    {"game_page_outside_the_game_dir",
     {QStringLiteral("--game-dir"), QStringLiteral(LAUNCHER_SOURCE_DIR "/tests/realgames"),
      QStringLiteral("--game-page"), QStringLiteral("../CMakeLists.txt")},
     2,
     "../CMakeLists.txt"},
};

class DemoPlatformStartFailure : public ::testing::TestWithParam<StartFailure>
{
};

TEST_P(DemoPlatformStartFailure, EndsWithItsExitCodeAndSaysWhy)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings(QStringLiteral("{TAKEN}"), QString::number(holder.serverPort()));

    const testsupport::ProcessResult result =
        testsupport::runCommand(DemoPlatform::executable(), arguments);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(QString::fromUtf8(GetParam().message)))
        << result.output.toStdString();
    EXPECT_FALSE(result.output.contains(QStringLiteral("listening")));
}

INSTANTIATE_TEST_SUITE_P(CommandLine, DemoPlatformStartFailure, ::testing::ValuesIn(kFailures),
                         testsupport::CaseName());

TEST(DemoPlatformStop, EndsCleanlyOnSigterm)
{
    DemoPlatform platform;
    ASSERT_TRUE(platform.isListening());
    EXPECT_EQ(platform.terminate(), 0) << platform.standardError().toStdString();
}

} // namespace

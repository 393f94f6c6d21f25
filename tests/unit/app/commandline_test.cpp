#include "app/commandline.h"

#include <gtest/gtest.h>

using namespace launcher;

TEST(CommandLine, ModesAreChosenByHeadAndTailInOrder)
{
    const std::pair<const char*, StartupMode> cases[] = {
        {"-d /home/p/.local/share/tivrun/qnbx/quorvel-launcher", StartupMode::FinishUpdate},
        {"-d", StartupMode::FinishUpdate}, // the mode itself then runs the window
        {"-d/no/blank", StartupMode::FinishUpdate},
        {"/opt/q/quorvel-launcher -d /x", StartupMode::WindowRun},
        {"/opt/q/quorvel-launcher -u", StartupMode::UninstallConfirm},
        {"-u", StartupMode::UninstallConfirm},
        {"x -frameWnd=12 -gameurl=http://h/menu-u", StartupMode::UninstallConfirm},
        {"-d /x/y-u", StartupMode::FinishUpdate},
        {"-u /home/p/.local/share/tivrun/qnbx/quorvel-launcher", StartupMode::UninstallCleanup},
        {"/opt/q/quorvel-launcher 1", StartupMode::WindowRun},
        {"-D /x", StartupMode::WindowRun},
        {"-U /x", StartupMode::WindowRun},
        {"", StartupMode::WindowRun},
        {"d", StartupMode::WindowRun},
    };
    for (const auto& [line, mode] : cases)
        EXPECT_EQ(classifyCommandLine(QString::fromUtf8(line)), mode) << line;
}

TEST(CommandLine, WindowRunReadsHandleAndGameAddress)
{
    struct Case
    {
        const char* line;
        qint32 parent;
        const char* url;
    };
    const Case cases[] = {
        {"/opt/q/quorvel-launcher 1", 0, ""},
        {"x -frameWnd=4194311 -gameurl=http://g/play?a=1", 4194311, "http://g/play?a=1"},
        {"x -frameWnd=42 -gameurl=http://g/a b c", 42, "http://g/a b c"},
        {"x -frameWnd=42", 0, ""}, // no blank after the number
        {"x -frameWnd=abc -gameurl=http://g/", 0, "http://g/"},
        {"x -gameurl=http://g/ -frameWnd=42 ", 42, ""}, // address before the handle is not seen
        {"x -frameWnd= -7 -gameurl=u", 0, "u"},         // blank at once: no number
        {"x -frameWnd=-7 y", -7, ""},
        {"x -frameWnd=99999999999 y", 2147483647, ""},
        {"x -gameurl=http://g/", 0, "http://g/"}, // read, but no frame: normal run
        {"x -frameWnd=12z34 -gameurl=", 12, ""},
    };
    for (const Case& c : cases) {
        const WindowRunArgs args = parseWindowRun(QString::fromUtf8(c.line));
        EXPECT_EQ(args.parentWindow, c.parent) << c.line;
        EXPECT_EQ(args.gameUrl, QString::fromUtf8(c.url)) << c.line;
    }
}

TEST(CommandLine, ArgumentsAreJoinedWithSingleBlanks)
{
    const char* const argv[] = {"/opt/q/quorvel-launcher", "1", "", "x y"};
    EXPECT_EQ(joinArguments(2, argv), QStringLiteral("/opt/q/quorvel-launcher 1"));
    EXPECT_EQ(joinArguments(4, argv), QStringLiteral("/opt/q/quorvel-launcher 1  x y"));
    const char* const starter[] = {"-d /home/p/a b/quorvel-launcher"};
    EXPECT_EQ(joinArguments(1, starter), QStringLiteral("-d /home/p/a b/quorvel-launcher"));
}

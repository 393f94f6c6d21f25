#include "app/commandline.h"

#include "support/casename.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

using namespace launcher;

namespace launcher {

void PrintTo(const StartupCommand& command, std::ostream* out)
{
    *out << modeName(command.mode) << ", path "
         << (command.path ? '"' + command.path->toStdString() + '"' : std::string("none"))
         << ", parent " << command.window.parentWindow << ", game address \""
         << command.window.gameUrl.toStdString() << '"';
}

} // namespace launcher

namespace {

constexpr qint32 kMax = std::numeric_limits<qint32>::max();
constexpr qint32 kMin = std::numeric_limits<qint32>::min();

struct CommandCase
{
    std::string name;
    const char* line;
    StartupCommand expected;
};

StartupCommand command(StartupMode mode, std::optional<const char*> path = std::nullopt,
                       qint32 parent = 0, const char* url = "")
{
    StartupCommand command;
    command.mode = mode;
    if (path)
        command.path = QString::fromUtf8(*path);
    command.window.parentWindow = parent;
    command.window.gameUrl = QString::fromUtf8(url);
    return command;
}

void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.name << ": \"" << c.line << '"';
}

class CommandLineTest : public ::testing::TestWithParam<CommandCase>
{
};

using M = StartupMode;
const CommandCase kCases[] = {
    // The mode: head and tail, in a fixed order, case-sensitive.
    {"FinishUpdateTakesThePathAfterTheSwitch",
     "-d /home/p/.local/share/tivrun/qnbx/quorvel-launcher",
     command(M::FinishUpdate, "/home/p/.local/share/tivrun/qnbx/quorvel-launcher")},
    {"BareDashDNamesNoPath", "-d", command(M::FinishUpdate, std::nullopt)}, // then the window run
    {"DashDAndABlankNameAnEmptyPath", "-d ", command(M::FinishUpdate, "")},
    {"DashDWithoutABlankLosesTheFirstCharacter", "-d/no/blank",
     command(M::FinishUpdate, "no/blank")},
    {"FinishUpdatePathKeepsBlanksAndQuotes", "-d /home/p/a b/\"q\" ",
     command(M::FinishUpdate, "/home/p/a b/\"q\" ")},
    {"DashDAfterTheProgramIsANormalRun", "/opt/q/quorvel-launcher -d /x", command(M::WindowRun)},
    {"TrailingDashUAsksToUninstall", "/opt/q/quorvel-launcher -u", command(M::UninstallConfirm)},
    {"BareDashUAsksToUninstall", "-u", command(M::UninstallConfirm)},
    {"TrailingDashUComesBeforeWindowArguments", "x -frameWnd=12 -gameurl=http://h/menu-u",
     command(M::UninstallConfirm)},
    {"DashDComesBeforeTrailingDashU", "-d /x/y-u", command(M::FinishUpdate, "/x/y-u")},
    {"CleanupTakesThePathAfterTheSwitch", "-u /home/p/.local/share/tivrun/qnbx/quorvel-launcher",
     command(M::UninstallCleanup, "/home/p/.local/share/tivrun/qnbx/quorvel-launcher")},
    {"CleanupPathKeepsBlanks", "-u /home/p/a b/quorvel-launcher",
     command(M::UninstallCleanup, "/home/p/a b/quorvel-launcher")},
    {"CleanupPathStartsAtTheFourthCharacter", "-ux/y", command(M::UninstallCleanup, "/y")},
    {"ShortcutArgumentIsANormalRun", "/opt/q/quorvel-launcher 1", command(M::WindowRun)},
    {"UpperCaseDIsNoSwitch", "-D /x", command(M::WindowRun)},
    {"UpperCaseUIsNoSwitch", "-U /x", command(M::WindowRun)},
    {"EmptyLine", "", command(M::WindowRun)},
    {"OneCharacter", "d", command(M::WindowRun)},
    // A finish update that falls back runs the window with the whole line's arguments.
    {"FinishUpdateKeepsWindowArgumentsForItsFallback", "-d /x -frameWnd=5 -gameurl=u",
     command(M::FinishUpdate, "/x -frameWnd=5 -gameurl=u", 5, "u")},
    {"CleanupIgnoresWindowArguments", "-u /x -frameWnd=5 -gameurl=u",
     command(M::UninstallCleanup, "/x -frameWnd=5 -gameurl=u")},
    // The window run: "-frameWnd=" + decimal + blank, then "-gameurl=" to the end.
    {"HostHandleAndGameAddress", "x -frameWnd=4194311 -gameurl=http://g/play?a=1",
     command(M::WindowRun, std::nullopt, 4194311, "http://g/play?a=1")},
    {"GameAddressKeepsItsBlanks", "x -frameWnd=42 -gameurl=http://g/a b c",
     command(M::WindowRun, std::nullopt, 42, "http://g/a b c")},
    {"HandleWithoutABlankAfterItIsANormalRun", "x -frameWnd=42", command(M::WindowRun)},
    {"LettersForAHandleReadZero", "x -frameWnd=abc -gameurl=http://g/",
     command(M::WindowRun, std::nullopt, 0, "http://g/")},
    {"AddressBeforeTheHandleIsNotSeen", "x -gameurl=http://g/ -frameWnd=42 ",
     command(M::WindowRun, std::nullopt, 42)},
    {"BlankRightAfterTheKeyReadsNoNumber", "x -frameWnd= -7 -gameurl=u",
     command(M::WindowRun, std::nullopt, 0, "u")},
    {"NegativeHandle", "x -frameWnd=-7 y", command(M::WindowRun, std::nullopt, -7)},
    {"HugeHandleSaturates", "x -frameWnd=99999999999 y", command(M::WindowRun, std::nullopt, kMax)},
    {"HugeNegativeHandleSaturates", "x -frameWnd=-99999999999 y",
     command(M::WindowRun, std::nullopt, kMin)},
    {"GameAddressWithoutAHandleIsANormalRun", "x -gameurl=http://g/",
     command(M::WindowRun, std::nullopt, 0, "http://g/")},
    {"HandleDigitsEndAtTheFirstLetter",
     "x -frameWnd=12z34 -gameurl=", command(M::WindowRun, std::nullopt, 12)},
    {"FirstHandleKeyCounts", "x -frameWnd=3 -frameWnd=4 y", command(M::WindowRun, std::nullopt, 3)},
    // The toggle request: a last word after the three switch tests.
    {"ToggleAfterTheProgram", "/opt/q/quorvel-launcher --toggle", command(M::Toggle)},
    {"BareToggle", "--toggle", command(M::Toggle)},
    {"ToggleAfterAHandleThatReadsZero", "x -frameWnd=abc --toggle", command(M::Toggle)},
    {"FinishUpdatePathMayEndInToggle", "-d /x --toggle", command(M::FinishUpdate, "/x --toggle")},
    {"CleanupPathMayEndInToggle", "-u /x --toggle", command(M::UninstallCleanup, "/x --toggle")},
    {"TrailingDashUComesBeforeToggle", "x --toggle -u", command(M::UninstallConfirm)},
    {"ToggleNotLastIsANormalRun", "x --toggle 1", command(M::WindowRun)},
    {"ToggleGluedToAWordIsANormalRun", "x/--toggle", command(M::WindowRun)},
    {"UpperCaseToggleIsANormalRun", "x --Toggle", command(M::WindowRun)},
    {"SecondaryWindowAddressMayEndInToggle", "x -frameWnd=5 -gameurl=http://g/ --toggle",
     command(M::WindowRun, std::nullopt, 5, "http://g/ --toggle")},
};

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineTest, ::testing::ValuesIn(kCases),
                         testsupport::CaseName{});

} // namespace

TEST_P(CommandLineTest, IsReadIntoModeAndParts)
{
    const CommandCase& c = GetParam();
    EXPECT_EQ(parseCommandLine(QString::fromUtf8(c.line)), c.expected);
}

TEST(CommandLine, ArgumentsAreJoinedWithSingleBlanks)
{
    const char* const argv[] = {"/opt/q/quorvel-launcher", "1", "", "x y"};
    EXPECT_EQ(joinArguments(2, argv), QStringLiteral("/opt/q/quorvel-launcher 1"));
    EXPECT_EQ(joinArguments(4, argv), QStringLiteral("/opt/q/quorvel-launcher 1  x y"));
    const char* const starter[] = {"-d /home/p/a b/quorvel-launcher"};
    EXPECT_EQ(joinArguments(1, starter), QStringLiteral("-d /home/p/a b/quorvel-launcher"));
}

#include "app/commandline.h"

#include "base/fileutils.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace launcher {
namespace {

// The switches "-d " and "-u " are three characters; the path follows unquoted.
constexpr qsizetype kSwitchLength = 3;

// "-frameWnd=<decimal> " and, after it, "-gameurl=" up to the end of the line.
WindowRunArguments parseWindowRun(const QString& commandLine)
{
    WindowRunArguments arguments;
    QString s = commandLine;
    const QString frameKey = QStringLiteral("-frameWnd=");
    const qsizetype i = s.indexOf(frameKey);
    if (i >= 0) {
        s = s.mid(i + frameKey.size());
        const qsizetype j = s.indexOf(u' ');
        if (j >= 0) {
            // Read like wcstol on a 32-bit long: saturate instead of wrapping.
            const qint64 value = leadingInteger(s.left(j));
            arguments.parentWindow = static_cast<qint32>(std::clamp<qint64>(
                value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
            s = s.mid(j);
        }
    }
    const QString urlKey = QStringLiteral("-gameurl=");
    const qsizetype k = s.indexOf(urlKey);
    if (k >= 0)
        arguments.gameUrl = s.mid(k + urlKey.size());
    return arguments;
}

// Asks the running launcher to do what the boss key does. Tested after the
// switches, so "-d", "-u" and their paths keep their meaning whatever follows.
bool asksToToggle(const QString& commandLine)
{
    return commandLine == QLatin1String("--toggle") ||
           commandLine.endsWith(QLatin1String(" --toggle"));
}

StartupMode classify(const QString& commandLine)
{
    const QString head = commandLine.left(2);
    const QString tail = commandLine.right(2);
    if (head == QLatin1String("-d"))
        return StartupMode::FinishUpdate;
    if (tail == QLatin1String("-u"))
        return StartupMode::UninstallConfirm;
    if (head == QLatin1String("-u"))
        return StartupMode::UninstallCleanup;
    // A secondary window's game address may end in the word itself.
    if (asksToToggle(commandLine) && parseWindowRun(commandLine).parentWindow == 0)
        return StartupMode::Toggle;
    return StartupMode::WindowRun;
}

} // namespace

QString joinArguments(int argc, const char* const* argv)
{
    QStringList parts;
    for (int i = 0; i < argc; ++i)
        parts << QString::fromLocal8Bit(argv[i]);
    return parts.join(u' ');
}

StartupCommand parseCommandLine(const QString& commandLine)
{
    StartupCommand command;
    command.mode = classify(commandLine);
    switch (command.mode) {
    case StartupMode::FinishUpdate:
        // From the fourth character whatever the third is: "-d/x" names "x".
        if (commandLine.size() > 2)
            command.path = commandLine.mid(kSwitchLength);
        command.window = parseWindowRun(commandLine);
        break;
    case StartupMode::UninstallCleanup:
        command.path = commandLine.mid(kSwitchLength);
        break;
    case StartupMode::UninstallConfirm:
    case StartupMode::Toggle:
        break;
    case StartupMode::WindowRun:
        command.window = parseWindowRun(commandLine);
        break;
    }
    return command;
}

const char* modeName(StartupMode mode)
{
    switch (mode) {
    case StartupMode::FinishUpdate:
        return "finish update";
    case StartupMode::UninstallConfirm:
        return "uninstall confirmation";
    case StartupMode::UninstallCleanup:
        return "uninstall clean-up";
    case StartupMode::Toggle:
        return "toggle";
    case StartupMode::WindowRun:
        return "window run";
    }
    return "unknown";
}

} // namespace launcher

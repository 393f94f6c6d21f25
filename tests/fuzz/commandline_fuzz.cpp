// The start-up command read from any command line: its mode and its parts.
//
// Input: the command line as UTF-8.
#include "app/commandline.h"
#include "fuzzcheck.h"

using namespace launcher;

namespace {

void checkMode(const QString& line, const StartupCommand& command)
{
    const bool finish = line.startsWith(QLatin1String("-d"));
    fuzzsupport::check((command.mode == StartupMode::FinishUpdate) == finish,
                       "only a line that begins with -d finishes an update");
    if (!finish) {
        fuzzsupport::check((command.mode == StartupMode::UninstallConfirm) ==
                               line.endsWith(QLatin1String("-u")),
                           "a line that ends in -u asks to uninstall");
    }
    if (command.mode == StartupMode::Toggle) {
        fuzzsupport::check(line == QLatin1String("--toggle") ||
                               line.endsWith(QLatin1String(" --toggle")),
                           "only a line whose last word is --toggle asks to toggle");
        fuzzsupport::check(!line.startsWith(QLatin1String("-u")),
                           "the clean-up's path may end in --toggle");
    }
}

void checkPath(const QString& line, const StartupCommand& command)
{
    const bool takesPath = (command.mode == StartupMode::FinishUpdate && line.size() > 2) ||
                           command.mode == StartupMode::UninstallCleanup;
    fuzzsupport::check(command.path.has_value() == takesPath,
                       "a path comes with -d and a third character, or with the clean-up");
    if (command.path) {
        fuzzsupport::check(line.size() == command.path->size() + 3 && line.endsWith(*command.path),
                           "the path is the whole line after the three-character switch");
    }
}

void checkWindow(const QString& line, const StartupCommand& command)
{
    const WindowRunArguments& window = command.window;
    const bool readsWindow =
        command.mode == StartupMode::WindowRun || command.mode == StartupMode::FinishUpdate;
    fuzzsupport::check(readsWindow || window == WindowRunArguments{},
                       "only a run that may show a window reads its arguments");
    fuzzsupport::check(window.parentWindow == 0 || line.contains(QLatin1String("-frameWnd=")),
                       "a parent window needs -frameWnd=");
    if (!window.gameUrl.isEmpty()) {
        fuzzsupport::check(line.endsWith(window.gameUrl),
                           "the game address runs to the line's end");
        fuzzsupport::check(line.contains(QLatin1String("-gameurl=") + window.gameUrl),
                           "the game address follows -gameurl=");
    }
}

// What the hand-over starters pass arrives whole, whatever the path holds.
void checkHandOver(const QString& path)
{
    const StartupCommand finish = parseCommandLine(QLatin1String("-d ") + path);
    fuzzsupport::check(finish.mode == StartupMode::FinishUpdate && finish.path == path,
                       "\"-d \" + path finishes an update with that path");
    if (!path.endsWith(QLatin1String("-u"))) {
        const StartupCommand cleanup = parseCommandLine(QLatin1String("-u ") + path);
        fuzzsupport::check(cleanup.mode == StartupMode::UninstallCleanup && cleanup.path == path,
                           "\"-u \" + path cleans up that path");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString line =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const StartupCommand command = parseCommandLine(line);
    checkMode(line, command);
    checkPath(line, command);
    checkWindow(line, command);
    checkHandOver(line);
    return 0;
}

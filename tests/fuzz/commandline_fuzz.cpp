// The start-up mode and the window-run arguments of any command line.
//
// Input: the command line as UTF-8.
#include "app/commandline.h"
#include "fuzzcheck.h"

using namespace launcher;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString line =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const StartupMode mode = classifyCommandLine(line);
    const bool finish = line.startsWith(QLatin1String("-d"));
    fuzzsupport::check((mode == StartupMode::FinishUpdate) == finish,
                       "only a line that begins with -d finishes an update");
    if (!finish) {
        fuzzsupport::check((mode == StartupMode::UninstallConfirm) ==
                               line.endsWith(QLatin1String("-u")),
                           "a line that ends in -u asks to uninstall");
    }
    const WindowRunArgs args = parseWindowRun(line);
    const qsizetype frame = line.indexOf(QLatin1String("-frameWnd="));
    fuzzsupport::check(args.parentWindow == 0 || frame >= 0, "a parent window needs -frameWnd=");
    if (!args.gameUrl.isEmpty()) {
        fuzzsupport::check(line.endsWith(args.gameUrl), "the game address runs to the line's end");
        fuzzsupport::check(line.contains(QLatin1String("-gameurl=") + args.gameUrl),
                           "the game address follows -gameurl=");
    }
    return 0;
}

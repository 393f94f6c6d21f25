#include "app/commandline.h"

#include "base/fileutils.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace launcher {

QString joinArguments(int argc, const char* const* argv)
{
    QStringList parts;
    for (int i = 0; i < argc; ++i)
        parts << QString::fromLocal8Bit(argv[i]);
    return parts.join(u' ');
}

StartupMode classifyCommandLine(const QString& commandLine)
{
    const QString head = commandLine.left(2);
    const QString tail = commandLine.right(2);
    if (head == QLatin1String("-d"))
        return StartupMode::FinishUpdate;
    if (tail == QLatin1String("-u"))
        return StartupMode::UninstallConfirm;
    if (head == QLatin1String("-u"))
        return StartupMode::UninstallCleanup;
    return StartupMode::WindowRun;
}

WindowRunArgs parseWindowRun(const QString& commandLine)
{
    WindowRunArgs args;
    QString s = commandLine;
    const QString frameKey = QStringLiteral("-frameWnd=");
    const qsizetype i = s.indexOf(frameKey);
    if (i >= 0) {
        s = s.mid(i + frameKey.size());
        const qsizetype j = s.indexOf(u' ');
        if (j >= 0) {
            // Read like wcstol on a 32-bit long: saturate instead of wrapping.
            const qint64 value = leadingInteger(s.left(j));
            args.parentWindow = static_cast<qint32>(std::clamp<qint64>(
                value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
            s = s.mid(j);
        }
    }
    const QString urlKey = QStringLiteral("-gameurl=");
    const qsizetype k = s.indexOf(urlKey);
    if (k >= 0)
        args.gameUrl = s.mid(k + urlKey.size());
    return args;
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
    case StartupMode::WindowRun:
        return "window run";
    }
    return "unknown";
}

} // namespace launcher

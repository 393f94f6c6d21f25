#pragma once

#include <QString>

namespace launcher {

enum class StartupMode { FinishUpdate, UninstallConfirm, UninstallCleanup, WindowRun };

// The raw command line: the arguments joined by single blanks. A starter of
// ours passes the whole command line as the only argument.
QString joinArguments(int argc, const char* const* argv);

// Chooses the mode from the first and last two characters, in a fixed order.
StartupMode classifyCommandLine(const QString& commandLine);

struct WindowRunArgs
{
    qint32 parentWindow = 0; // 0: normal run; otherwise the host window's id
    QString gameUrl;
};

// "-frameWnd=<decimal> " and, after it, "-gameurl=" up to the end of the line.
WindowRunArgs parseWindowRun(const QString& commandLine);

const char* modeName(StartupMode mode);

} // namespace launcher

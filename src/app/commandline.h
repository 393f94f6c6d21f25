#pragma once

#include <QString>

#include <optional>

namespace launcher {

enum class StartupMode { FinishUpdate, UninstallConfirm, UninstallCleanup, Toggle, WindowRun };

// What the window run shows: the secondary window inside a host, or the
// normal run when there is no host.
struct WindowRunArguments
{
    qint32 parentWindow = 0; // 0: normal run; otherwise the host window's id
    QString gameUrl;

    bool operator==(const WindowRunArguments&) const = default;
};

// The command line, read once; the modes get its parts, never the text.
struct StartupCommand
{
    StartupMode mode = StartupMode::WindowRun;
    // Finish update and uninstall clean-up: everything after the
    // three-character switch, exactly as written. None for a bare "-d",
    // which names nothing to finish.
    std::optional<QString> path;
    // The window run and a finish update, which falls back to it.
    WindowRunArguments window;

    bool operator==(const StartupCommand&) const = default;
};

// The raw command line: the arguments joined by single blanks. A starter of
// ours passes the whole command line as the only argument.
QString joinArguments(int argc, const char* const* argv);

// The mode comes from the first and last two characters, tested in a fixed
// order, then from a line that ends in " --toggle" and shows no secondary
// window; text that no test recognises is ignored.
StartupCommand parseCommandLine(const QString& commandLine);

const char* modeName(StartupMode mode);

} // namespace launcher

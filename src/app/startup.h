#pragma once

#include "app/commandline.h"

#include <QString>

#include <functional>

namespace launcher {

class ProcessStarter;

// The bodies of the modes that need windows; the gui library provides them.
struct ModeHandlers
{
    std::function<int()> uninstallConfirm;
    std::function<int(const QString& installedExecutable)> uninstallCleanup;
    std::function<int()> toggle;
    std::function<int(const WindowRunArguments& arguments)> windowRun;
};

// Runs the one mode the command asks for and returns the exit code. The
// finish mode copies selfFile, the running program's own file: the product
// passes runningExecutableFile(), since the name it was started under may
// hold other bytes by now.
int runStartup(const StartupCommand& command, const QString& selfFile, const ModeHandlers& handlers,
               ProcessStarter& starter);

} // namespace launcher

#pragma once

#include "app/commandline.h"

namespace launcher {

// Window-side bodies of the start-up modes. Each creates the application
// object it needs and returns the process exit code.
int RunUninstallConfirm(int& argc, char** argv);
int RunUninstallCleanup(int& argc, char** argv, const QString& commandLine);
int RunWindowMode(int& argc, char** argv, const WindowRunArgs& args);

} // namespace launcher

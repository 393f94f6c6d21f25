#pragma once

#include "app/commandline.h"

namespace launcher {

// Window-side bodies of the start-up modes. Each creates the application
// object it needs and returns the process exit code.
int runUninstallConfirm(int& argc, char** argv);
int runUninstallCleanup(int& argc, char** argv, const QString& installedExecutable);
// Asks the running launcher to do what the boss key does: 0 when it
// answered, 1 when none runs or it did not answer.
int runToggle(int& argc, char** argv);
int runWindowMode(int& argc, char** argv, const WindowRunArguments& arguments);

} // namespace launcher

#pragma once

namespace launcher {

// Brings the per-user installation up to date at every normal start:
// folders, the default files from the embedded archive (once), the
// shortcuts, and a copy of the running executable when the installed one is
// missing or older. Every failure is logged and passed over.
void runFirstRunInstallation();

} // namespace launcher

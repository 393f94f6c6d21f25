#pragma once

#include <QString>

#include <functional>

namespace launcher {

class ProcessStarter;

// Starts application with "-d " + target as its whole command line and ends
// this process with exit code 0 through endProcess (which returns only in
// tests).
void launchFinishUpdate(const QString& application, const QString& target, ProcessStarter& starter,
                        const std::function<void(int)>& endProcess);

} // namespace launcher

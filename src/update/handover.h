#pragma once

#include "base/result.h"

#include <QString>

#include <functional>

namespace launcher {

class ProcessStarter;

// Starts application with "-d " + target as its whole command line and ends
// this process with exit code 0 through endProcess. Returns only where
// endProcess does (tests), with whether the start succeeded.
Status launchFinishUpdate(const QString& application, const QString& target,
                          ProcessStarter& starter, const std::function<void(int)>& endProcess);

} // namespace launcher

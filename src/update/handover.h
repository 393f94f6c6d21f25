#pragma once

#include "base/result.h"

#include <QString>

#include <functional>

namespace launcher {

class ProcessStarter;

// Starts application with "-d " + target as its whole command line and, once
// it runs, ends this process with exit code 0 through endProcess. Returns the
// failure when it could not be started (this process goes on), and a success
// only where endProcess returns (tests).
Status launchFinishUpdate(const QString& application, const QString& target,
                          ProcessStarter& starter, const std::function<void(int)>& endProcess);

} // namespace launcher

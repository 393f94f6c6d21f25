#pragma once

#include <QString>

namespace launcher {

class ProcessStarter;

enum class FinishOutcome {
    HandedOver, // the installed executable was replaced and started: end with 0
    RunWindow   // carry on with the window run in this process
};

// The receiving side of a self-update. Copies selfPath over target, the
// installed executable (atomically), logs, starts the target. Refuses a
// target that does not lie directly in installDir.
FinishOutcome finishUpdateMode(const QString& target, const QString& selfPath,
                               const QString& installDir, ProcessStarter& starter);

} // namespace launcher

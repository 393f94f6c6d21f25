#pragma once

#include <QString>

namespace launcher {

class ProcessStarter;

enum class FinishOutcome {
    HandedOver, // the installed executable was replaced and started: end with 0
    RunWindow   // carry on with the window run in this process
};

// The receiving side of a self-update: "-d <installed executable>". Copies
// selfPath over the target (atomically), logs, starts the target.
FinishOutcome finishUpdateMode(const QString& commandLine, const QString& selfPath,
                               const QString& installDir, ProcessStarter& starter);

} // namespace launcher

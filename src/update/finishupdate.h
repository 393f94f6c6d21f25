#pragma once

#include "base/result.h"

#include <QString>

#include <chrono>

namespace launcher {

class ProcessStarter;

enum class FinishOutcome {
    HandedOver, // the installed executable was replaced and started: end with 0
    RunWindow   // carry on with the window run in this process
};

// How long the finish waits for a running launcher to end. The one that
// handed over ends within moments; another one, still running after this,
// is brought forward by the window run that follows instead.
inline constexpr std::chrono::milliseconds kFinishUpdateLockBound{15000};

// The receiving side of a self-update. Copies selfPath over target, the
// installed executable (atomically), logs, starts the target. Refuses a
// target that does not lie directly in installDir. Replaces nothing while a
// launcher of this user runs: it holds the one-launcher lock for the copy
// and gives up when it cannot get it within lockBound. Every failure, a
// failed start of the target included, is logged and leaves the window run
// to this process.
FinishOutcome finishUpdateMode(const QString& target, const QString& selfPath,
                               const QString& installDir, ProcessStarter& starter,
                               std::chrono::milliseconds lockBound = kFinishUpdateLockBound);

// Why a program did not start, as the update log says it: the system's text
// when there is one.
QString startFailureText(const Status& notStarted);

} // namespace launcher

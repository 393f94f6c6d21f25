#pragma once

#include "base/result.h"

#include <QString>

namespace launcher {

// Starts another program and does not wait for it. The receiver sees exactly
// commandLine as its raw command line (empty: the program path itself).
class ProcessStarter
{
public:
    virtual ~ProcessStarter() = default;
    virtual Status startDetached(const QString& program, const QString& commandLine) = 0;

    // The platform's implementation.
    static ProcessStarter& system();
};

} // namespace launcher

#pragma once

#include "support/qtprinters.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

struct ProcessResult
{
    bool finished = false; // false: still running at the deadline (then killed)
    int exitCode = -1;
    QString output; // stdout and stderr together
};

// Runs program with the given raw command line as its only argv entry (the
// way the launcher starts itself) and waits for it to end.
ProcessResult runWithCommandLine(const QString& program, const QString& commandLine,
                                 const QStringList& environment, int timeoutMs = 60000);

// Runs a plain command and waits for it.
ProcessResult runCommand(const QString& program, const QStringList& arguments,
                         int timeoutMs = 60000);

// Waits for condition, letting events run, up to timeoutMs. True when it held.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 30000);

// Reads a UTF-16LE file with CRLF lines into its lines.
QStringList readUtf16Lines(const QString& path);

// The messages of an update log: each line without its time and module
// prefix; a line without that prefix comes back as "<bad>" + line.
QStringList updateLogMessages(const QString& logPath);

// md5sum of a file, computed by the outside tool.
QString md5SumOf(const QString& path);

} // namespace testsupport

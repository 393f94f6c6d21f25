/*
 * Shared helpers for the fuzz targets. check() prints the broken property and aborts, so the
 * fuzzer records the input as a crash. freshScratchFolder() hands out an emptied per-process
 * temporary folder. The initializer turns off the launcher's log categories before any input runs.
 */
#include "fuzzcheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

void check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

QString freshScratchFolder()
{
    // Built once from the process id, so fuzz processes running side by side never share a folder;
    // each call still empties and recreates it, so no file from an earlier input survives.
    static const QString folder =
        QDir::tempPath() +
        QStringLiteral("/launcher-fuzz-%1").arg(QCoreApplication::applicationPid());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

} // namespace fuzzsupport

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Refusals are logged on every bad input; millions of lines help nobody.
    QLoggingCategory::setFilterRules(QStringLiteral("launcher.*=false"));
    return 0;
}

#pragma once

#include "figuretable.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class DemoPlatform;

// Hours of play in short: the game page shown for some minutes while the
// process tree's memory and CPU time are read every 30 s, in the launcher's
// game window and in chromium --app at the same page size, each alone on
// the machine. Two pages: the demo game, and a canvas page that draws the
// whole window once a second and asks its server twice a second. The
// figures are the tree's growth (PSS and private memory) against a fixed
// limit and the CPU time per minute against chromium's.
class MemoryRounds
{
public:
    struct Setup
    {
        QString logDir;
        QString chromium; // empty: no chromium figures
        QRect workArea;
        // QTWEBENGINE_CHROMIUM_FLAGS for the launcher; empty: none, it
        // chooses its own as a player's does.
        QString engineFlags;
        int minutes = 10;
        QString onlyPage; // "demo" or "canvas"; empty: both
    };

    MemoryRounds(FigureTable& table, Setup setup);

    // Brings up a platform on the build's port for each page in turn; none
    // may be running there.
    void run();

private:
    struct Page
    {
        QString name;  // "canvas"
        QString title; // "canvas page"
        QStringList platformArguments;
    };
    struct Growth
    {
        double pssMiB = 0;
        double privateMiB = 0;
        double pssAfterWarmUpMiB = 0;
        double privateAfterWarmUpMiB = 0;
        double cpuSecondsPerMinute = 0;
    };

    void describe(const Page& page);
    std::optional<Growth> launcherRun(const Page& page, DemoPlatform& platform);
    std::optional<Growth> chromiumRun(const Page& page, DemoPlatform& platform);
    // Reads the tree from settled until the minutes are over, and notes
    // what it read.
    std::optional<Growth> watch(pid_t root, double settled, const QString& side, const Page& page);
    void sample(const Page& page, bool ours, const std::optional<Growth>& growth,
                const QString& side);
    QString logFile(const QString& name) const;

    FigureTable& m_table;
    Setup m_setup;
};

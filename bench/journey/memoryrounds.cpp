/*
 * Runs the long memory rounds. For each page it starts a demo platform and lets the launcher log
 * in and reach the game page. When a chromium path is set, it then opens the same page in chromium
 * --app. watch() waits until the page has settled and takes a TreeWatch reading every 30 s until
 * the minutes are over, turning the readings into a Growth. sample() files that Growth into
 * FigureTable entries keyed "P8-<kind>-<page>", which describe() has already set up. Memory
 * figures come only from the launcher and are measured against a limit that grows with the
 * minutes; CPU time per minute is compared between the two contenders.
 */
#include "memoryrounds.h"

#include "beaconboard.h"
#include "contender.h"
#include "launcherjourney.h"
#include "treewatch.h"

#include "support/demoplatform.h"
#include "support/launcherprofile.h"
#include "support/processrunner.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace {

// Time from the game page's painted beacon to the first reading, so the page's own start-up is not
// counted as growth.
constexpr int kSettleMs = 5000;
// Readings are scheduled on this step from the settled time; a 10-minute run takes 21 of them, at
// 0, 30, ..., 600 s.
constexpr int kReadEveryMs = 30000;
// The engine's renderer warms up (JIT, caches, its GC heap) for the first
// two to three minutes after a load; growth after that is a leak's pace.
constexpr int kWarmUpMinutes = 3;
// 180000 ms; watch() uses the first reading this far past the first one as the warm-up baseline.
constexpr int kWarmUpMs = kWarmUpMinutes * 60000;
// At most 20 MiB in 10 minutes.
constexpr double kLimitMiBPerMinute = 2.0;

// Kept with its '=' so startsWith matches this variable only, and so appending the flags gives a
// whole NAME=value entry.
const QString kFlagsVariable = QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=");

void say(const QString& text)
{
    std::fprintf(stderr, "journey_bench: %s\n", qPrintable(text));
}

void runUntil(double untilMs)
{
    testsupport::waitFor([&] { return BeaconBoard::nowMs() >= untilMs; }, 3600000);
}

// As a player runs it: the engine's own switches, no debug lines.
QStringList playerEnvironment(QStringList environment, const QString& engineFlags)
{
    // Flags and logging rules inherited by the bench are dropped first, so the launcher gets
    // exactly engineFlags or none at all.
    environment.removeIf([](const QString& variable) {
        return variable.startsWith(kFlagsVariable) ||
               variable.startsWith(QLatin1String("QT_LOGGING_RULES="));
    });
    if (!engineFlags.isEmpty())
        environment << kFlagsVariable + engineFlags;
    return environment;
}

// 2048 KiB gives 2.0; a negative difference stays negative.
double mib(qint64 kiB)
{
    return static_cast<double>(kiB) / 1024.0;
}

QString signedMiB(double value)
{
    return (value >= 0 ? QStringLiteral("+") : QString()) + QString::number(value, 'f', 1);
}

// Copies the root's smaps only, not its children's, as the first and last snapshots of a run; if
// either file fails to open, nothing is written.
void keepSmaps(pid_t pid, const QString& file)
{
    QFile from(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile to(file);
    if (from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly))
        to.write(from.readAll());
}

} // namespace

MemoryRounds::MemoryRounds(FigureTable& table, Setup setup)
    : m_table(table), m_setup(std::move(setup))
{
}

void MemoryRounds::run()
{
    const QList<Page> pages{{QStringLiteral("demo"), QStringLiteral("demo game"), {}},
                            {QStringLiteral("canvas"),
                             QStringLiteral("canvas page"),
                             {QStringLiteral("--game-dir"), QStringLiteral(CANVAS_PAGE_DIR),
                              QStringLiteral("--game-page"), QStringLiteral("canvas.html")}}};
    for (const Page& page : pages) {
        // onlyPage is matched against the short name, so any value other than "demo" or "canvas"
        // skips both pages, and only the notes are written.
        if (!m_setup.onlyPage.isEmpty() && page.name != m_setup.onlyPage)
            continue;
        // Sets up each figure's text and goal before either run; sample() only appends to them.
        describe(page);
        // Each page gets its own platform on the build's port; if it cannot listen there, the page
        // is skipped with the reason.
        DemoPlatform platform(page.platformArguments + QStringList{QStringLiteral("--bench-hooks")},
                              DemoPlatform::Port::Build);
        if (!platform.isListening()) {
            say(platform.whyNotListeningOnBuildPort());
            continue;
        }
        say(QStringLiteral("P8 %1: the launcher for %2 min").arg(page.title).arg(m_setup.minutes));
        sample(page, true, launcherRun(page, platform), QStringLiteral("launcher"));
        // Without a chromium path the CPU figure gets samples on the launcher's side only.
        if (m_setup.chromium.isEmpty())
            continue;
        say(QStringLiteral("P8 %1: chromium for %2 min").arg(page.title).arg(m_setup.minutes));
        sample(page, false, chromiumRun(page, platform), QStringLiteral("chromium --app"));
    }
    // Written once after all pages; the limit is shown per 10 minutes, so 2.0 MiB per minute reads
    // as 20.
    m_table.note(QStringLiteral(
                     "P8: each contender alone for %1 min after its game page's first frame "
                     "(and %2 s to settle), tree read every %3 s; growth is last reading minus "
                     "first, \"after warm-up\" from minute %4 on; the limit is %5 MiB per 10 min.")
                     .arg(m_setup.minutes)
                     .arg(kSettleMs / 1000)
                     .arg(kReadEveryMs / 1000)
                     .arg(kWarmUpMinutes)
                     .arg(kLimitMiBPerMinute * 10, 0, 'f', 0));
    if (!m_setup.engineFlags.isEmpty())
        m_table.note(QStringLiteral("P8: the launcher ran with QTWEBENGINE_CHROMIUM_FLAGS=") +
                     m_setup.engineFlags);
}

// Four kinds per page, pss, private, warm and cpu. Memory is compared with a limit, and CPU with
// chromium --app.
void MemoryRounds::describe(const Page& page)
{
    const QString during = QStringLiteral("%1 min").arg(m_setup.minutes);
    const QString limit = QStringLiteral("limit");
    const auto add = [&](const QString& kind, const QString& what, const QString& theirs,
                         const QString& unit, double goal) {
        FigureTable::Figure& f = m_table.figure(QStringLiteral("P8-%1-%2").arg(kind, page.name));
        f.what = QStringLiteral("%1, %2").arg(page.title, what);
        f.ours = QStringLiteral("launcher");
        f.theirs = theirs;
        f.unit = unit;
        f.goal = goal;
    };
    add(QStringLiteral("pss"), QStringLiteral("growth of the tree's PSS in ") + during, limit,
        QStringLiteral("MiB"), 1.0);
    add(QStringLiteral("private"),
        QStringLiteral("growth of the tree's private memory in ") + during, limit,
        QStringLiteral("MiB"), 1.0);
    // Same test as in sample(), which fills the warm figure only when it was set up here.
    if (m_setup.minutes > kWarmUpMinutes)
        add(QStringLiteral("warm"),
            QStringLiteral("growth of the tree's private memory after minute %1")
                .arg(kWarmUpMinutes),
            limit, QStringLiteral("MiB"), 1.0);
    add(QStringLiteral("cpu"), QStringLiteral("CPU time of the tree per minute"),
        QStringLiteral("chromium --app"), QStringLiteral("s/min"), 1.5);
}

void MemoryRounds::sample(const Page& page, bool ours, const std::optional<Growth>& growth,
                          const QString& side)
{
    // A failed run adds no samples to any figure of this page.
    if (!growth) {
        say(QStringLiteral("no P8 figures for the %1 on the %2; logs in %3")
                .arg(side, page.title, m_setup.logDir));
        return;
    }
    const auto figure = [&](const QString& kind) -> FigureTable::Figure& {
        return m_table.figure(QStringLiteral("P8-%1-%2").arg(kind, page.name));
    };
    // CPU per minute goes to the launcher's or chromium's side; every other figure is filled for
    // the launcher only.
    FigureTable::Figure& cpu = figure(QStringLiteral("cpu"));
    (ours ? cpu.ourSamples : cpu.theirSamples).push_back(growth->cpuSecondsPerMinute);
    if (!ours)
        return;
    // The theirs side of each memory figure is the limit for this run's length: 2.0 MiB per minute
    // over 10 minutes is 20 MiB.
    const double limit = kLimitMiBPerMinute * m_setup.minutes;
    figure(QStringLiteral("pss")).ourSamples.push_back(growth->pssMiB);
    figure(QStringLiteral("pss")).theirSamples.push_back(limit);
    figure(QStringLiteral("private")).ourSamples.push_back(growth->privateMiB);
    figure(QStringLiteral("private")).theirSamples.push_back(limit);
    // After warm-up only the remaining minutes count: for 10 minutes, 2.0 × 7 = 14 MiB.
    if (m_setup.minutes > kWarmUpMinutes) {
        figure(QStringLiteral("warm")).ourSamples.push_back(growth->privateAfterWarmUpMiB);
        figure(QStringLiteral("warm"))
            .theirSamples.push_back(kLimitMiBPerMinute * (m_setup.minutes - kWarmUpMinutes));
    }
}

std::optional<MemoryRounds::Growth> MemoryRounds::launcherRun(const Page& page,
                                                              DemoPlatform& platform)
{
    const testsupport::LauncherProfile profile;
    const QString log = logFile(QStringLiteral("p8-launcher-") + page.name);
    Contender launcher(QStringLiteral(LAUNCHER_EXE), {QStringLiteral("1")},
                       playerEnvironment(profile.environment(), m_setup.engineFlags), log);
    const BeaconBoard beacons(platform.baseUrl());
    // The marker is the time of the beacon sent on picking the first server; the painted beacon is
    // looked for only from then on.
    const std::optional<double> marker =
        LauncherJourney::startToFirstServer(launcher, beacons, log);
    const std::optional<double> game =
        marker ? beacons.waitFor(QStringLiteral("painted"), demoroutes::gamePage(1), *marker)
               : std::nullopt;
    if (!game) {
        say(QStringLiteral("the launcher did not reach the game; see ") + log);
        return std::nullopt;
    }
    return watch(launcher.pid(), *game + kSettleMs, QStringLiteral("launcher"), page);
}

std::optional<MemoryRounds::Growth> MemoryRounds::chromiumRun(const Page& page,
                                                              DemoPlatform& platform)
{
    // The sign-in route with next= takes chromium straight to the first game page, with no typed
    // login, and its profile lives under this home's /chromium.
    const testsupport::LauncherProfile home;
    // The page's size in the launcher's game window: the work area less the band.
    const QStringList arguments = chromiumAppArguments(
        platform.url(demoroutes::kSignIn + QStringLiteral("?user=player&password=quorvel&next=") +
                     demoroutes::gamePage(1)),
        home.home() + QStringLiteral("/chromium"),
        QSize(m_setup.workArea.width(), m_setup.workArea.height() - 30));
    Contender chromium(m_setup.chromium, arguments, playerEnvironment(home.environment(), {}),
                       logFile(QStringLiteral("p8-chromium-") + page.name));
    if (!chromium.start())
        return std::nullopt;
    // Beacons are taken only from after chromium's start, so the launcher's earlier paint on the
    // same platform is not counted.
    const std::optional<double> game =
        BeaconBoard(platform.baseUrl())
            .waitFor(QStringLiteral("painted"), demoroutes::gamePage(1), chromium.startedMs());
    if (!game) {
        say(QStringLiteral("chromium never painted the game page"));
        return std::nullopt;
    }
    return watch(chromium.pid(), *game + kSettleMs, QStringLiteral("chromium"), page);
}

// The TreeWatch is created only after settled, and its constructor clears an earlier readings log
// of the same name.
std::optional<MemoryRounds::Growth> MemoryRounds::watch(pid_t root, double settled,
                                                        const QString& side, const Page& page)
{
    const QString name = side + u'-' + page.name;
    runUntil(settled);
    TreeWatch watch(root, logFile(QStringLiteral("p8-") + name + QStringLiteral("-readings")));
    const double end = settled + m_setup.minutes * 60000.0;
    keepSmaps(root, logFile(QStringLiteral("p8-") + name + QStringLiteral("-smaps-first")));
    // Times come from settled, not from the previous read, so a slow read does not shift the later
    // ones; the +1 keeps the reading due exactly at end. A read that finds the tree gone yields no
    // figures.
    for (double at = settled; at <= end + 1; at += kReadEveryMs) {
        runUntil(at);
        if (!watch.read()) {
            say(QStringLiteral("the %1 ended before its minutes were over").arg(name));
            return std::nullopt;
        }
    }
    keepSmaps(root, logFile(QStringLiteral("p8-") + name + QStringLiteral("-smaps-last")));
    const std::vector<TreeWatch::Reading>& all = watch.readings();
    const TreeWatch::Reading& first = all.front();
    const TreeWatch::Reading& last = all.back();
    // The first reading at or after the warm-up; the first one if the run is too short.
    const TreeWatch::Reading* warm = &first;
    for (const TreeWatch::Reading& reading : all) {
        // The -1 accepts a reading a millisecond short of three minutes after the first; with 30 s
        // steps that is the seventh reading.
        if (reading.atMs - first.atMs >= kWarmUpMs - 1) {
            warm = &reading;
            break;
        }
    }
    Growth growth;
    growth.pssMiB = mib(last.pssKiB - first.pssKiB);
    growth.privateMiB = mib(last.privateKiB - first.privateKiB);
    growth.pssAfterWarmUpMiB = mib(last.pssKiB - warm->pssKiB);
    growth.privateAfterWarmUpMiB = mib(last.privateKiB - warm->privateKiB);
    // cpuMs counts from the first reading, so 45000 ms over 10 minutes gives 4.5 s/min.
    growth.cpuSecondsPerMinute = (last.cpuMs / 1000.0) / ((last.atMs - first.atMs) / 60000.0);
    const TreeWatch::Process most = watch.mostGrown();
    // The process name goes last: a name may hold "%2F", which arg() would fill.
    m_table.note(QStringLiteral("P8 %1, %2: PSS %3 -> %4 MiB (%5 after warm-up), private %6 -> "
                                "%7 MiB (%8 after warm-up), %9 s CPU/min; most grown: ")
                     .arg(page.title, side)
                     .arg(mib(first.pssKiB), 0, 'f', 1)
                     .arg(mib(last.pssKiB), 0, 'f', 1)
                     .arg(signedMiB(growth.pssAfterWarmUpMiB))
                     .arg(mib(first.privateKiB), 0, 'f', 1)
                     .arg(mib(last.privateKiB), 0, 'f', 1)
                     .arg(signedMiB(growth.privateAfterWarmUpMiB))
                     .arg(growth.cpuSecondsPerMinute, 0, 'f', 2) +
                 QStringLiteral("%1 -> %2 MiB private, ")
                     .arg(mib(most.firstPrivateKiB), 0, 'f', 1)
                     .arg(mib(most.lastPrivateKiB), 0, 'f', 1) +
                 most.name);
    return growth;
}

// "p8-launcher-demo" becomes <logDir>/p8-launcher-demo.log.
QString MemoryRounds::logFile(const QString& name) const
{
    return m_setup.logDir + u'/' + name + QStringLiteral(".log");
}

// The player's road timed against a browser and a bare web view: start to
// painted login page, server pick to painted game page, memory with the game
// shown, cache cleaning, idle cost, the self-update against curl, and real
// game engines' frame rates in the game window (see EngineRounds). Starts
// the demo platform itself, runs the contenders alternately for some rounds
// and prints medians, ratios and goals. Not a pass/fail test.
//
//   journey_bench [--rounds N] [--no-update] [--engines-only | --no-engines]
//                 [--engine-flags FLAGS]
//   journey_bench --p8 [--p8-minutes N] [--p8-page demo|canvas] [--engine-flags FLAGS]
//
// Needs an X display with nothing else on it (xvfb-run), openbox, trayer,
// xdotool and, for its figures, chromium; bench/journey/journey-bench
// prepares all that.
#include "beaconboard.h"
#include "cachetree.h"
#include "contender.h"
#include "enginerounds.h"
#include "figuretable.h"
#include "launcherjourney.h"
#include "memoryrounds.h"
#include "processtree.h"

#include "support/demoplatform.h"
#include "support/desktop/desktopsession.h"
#include "support/desktop/launchersession.h"
#include "support/desktop/xdotool.h"
#include "support/launcherprofile.h"
#include "support/logindialoglayout.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Painted beacons are matched against these paths by prefix.
const QString kLoginPath = demoroutes::kLoginPage;
const QString kGamePath = demoroutes::gamePage(1);
// A spot of the login page's background, far from its fields.
const QPoint kBlankSpot(15, 425);
// The time after the game page paints before memory or the cache cleaning is measured, the same
// for every contender.
constexpr int kSettleMs = 5000;
// The game window's band above its page.
constexpr int kBandHeight = 30;
// The length of the idle window; the P6 figure and note speak of these 20 s.
constexpr int kIdleMs = 20000;
// This count matches the 20,000 files named in the P5 figures.
constexpr int kCacheFiles = 20000;
// The number of the root process's mappings that memoryOf prints to the log.
constexpr int kMappingsShown = 25;

// Filled by parseOptions, where --p8 turns journey, update and engines off.
struct Options
{
    int rounds = 5;
    // Meaningful only with journey; parseOptions clears it otherwise.
    bool update = true;
    bool journey = true; // the player's road; without it only the engines' frame rates
    bool engines = true;
    QString engineFlags; // for the launcher and the bare view in the engine rounds
    bool memory = false; // only the long memory rounds
    int memoryMinutes = 10;
    // parseOptions accepts only demo or canvas here.
    QString memoryPage; // empty: all pages
};

void say(const QString& text)
{
    std::fprintf(stderr, "journey_bench: %s\n", qPrintable(text));
}

// Lets the event loop run until the monotonic clock passes untilMs.
void runUntil(double untilMs)
{
    // Polling through waitFor keeps the event loop running meanwhile; the 10-minute cap only
    // bounds the wait.
    testsupport::waitFor([&] { return BeaconBoard::nowMs() >= untilMs; }, 600000);
}

// Holds the figure table and the per-round side data for the notes. The constructor empties the
// log folder and describes the journey figures. runJourney, runEngines or runMemory then fill the
// table, and print and keepRatios read it.
class Bench
{
public:
    Bench(const Options& options, QString baseUrl, QRect workArea)
        : m_options(options), m_base(std::move(baseUrl)), m_beacons(m_base), m_workArea(workArea),
          m_logDir(QStringLiteral(JOURNEY_LOG_DIR)),
          m_table(PreviousRun(QStringLiteral(LAST_RUN_FILE))),
          m_chromium(QStandardPaths::findExecutable(QStringLiteral("chromium")))
    {
        // Each run starts with an empty log folder, so logs from earlier runs are gone.
        QDir(m_logDir).removeRecursively();
        QDir().mkpath(m_logDir);
        // The journey figures are described only when they will be measured, so an engines-only
        // table has no empty P rows.
        if (m_options.journey)
            describeFigures();
    }

    // The player's road, on the platform that main() keeps running.
    void runJourney()
    {
        // Every round runs each contender once in turn, so the sides alternate instead of running
        // in separate blocks.
        for (int round = 1; round <= m_options.rounds; ++round) {
            say(QStringLiteral("round %1 of %2").arg(round).arg(m_options.rounds));
            runRound();
        }
        // The update bench runs once, after all rounds, since its own output already holds
        // medians.
        if (m_options.update)
            runUpdateBench();
        addNotes();
    }

    // The engines bring up platforms of their own on the same port.
    void runEngines()
    {
        // The engine rounds share the table and the log folder but bring up their own platforms.
        EngineRounds(m_table, {m_logDir, m_chromium, bareExe(), m_workArea, m_options.engineFlags})
            .run(m_options.rounds);
    }

    void runMemory()
    {
        MemoryRounds(m_table, {m_logDir, m_chromium, m_workArea, m_options.engineFlags,
                               m_options.memoryMinutes, m_options.memoryPage})
            .run();
    }

    void print() const { m_table.print(); }
    // This run's ratios become the earlier runs' for the next table.
    void keepRatios() const
    {
        // A fresh PreviousRun on the same file writes this run's ratios. A failed write is only
        // reported and does not change the exit code.
        if (!PreviousRun(QStringLiteral(LAST_RUN_FILE)).update(m_table.ratios()))
            say(QStringLiteral("could not write ") + QStringLiteral(LAST_RUN_FILE));
    }

private:
    void describeFigures();
    void runRound();
    void launcherRound();
    void debugCleaningRound();
    void chromiumRound();
    void bareRound();
    void findRound();
    void runUpdateBench();
    void addNotes();
    std::optional<double> memoryOf(const ProcessTree& tree, const QString& side);
    void checkShownAfterUpdateCheck(const Contender& launcher, std::optional<double> painted);

    // Starts a contender and waits for its page's first visible frame;
    // the time from its start, or nothing when it never came.
    std::optional<double> timeToPainted(Contender& contender, const QString& page);
    void measureIdle(pid_t pid, QSize window, QPoint pageOrigin, const QString& side);
    void sample(const QString& figure, bool ours, std::optional<double> value);

    QStringList launcherEnvironment(const testsupport::LauncherProfile& profile,
                                    bool walkLines = false) const;
    QStringList chromiumArguments(const QString& dataDir, const QString& url, QSize size) const;
    QString bareExe() const { return QStringLiteral(BARE_VIEW_EXE); }
    QString logFile(const QString& name) const
    {
        return m_logDir + u'/' + name + QStringLiteral(".log");
    }
    QString url(const QString& path) const { return m_base + path; }
    QString signInUrl(const QString& next) const
    {
        return url(demoroutes::kSignIn + QStringLiteral("?user=player&password=quorvel&next=") +
                   next);
    }

    Options m_options;
    QString m_base;
    BeaconBoard m_beacons;
    QRect m_workArea;
    QString m_logDir;
    FigureTable m_table;
    QString m_chromium;
    std::vector<double> m_overlayGaps;
    std::vector<double> m_debugOverlayGaps;
    std::vector<double> m_idleCpuOurs;
    std::vector<double> m_idleCpuBare;
    QMap<QString, std::vector<double>> m_anonymous; // MiB by contender, for P3
};

void Bench::describeFigures()
{
    // Sets every descriptive field; only the P4 figures name the self-update as our side.
    const auto describe = [&](const QString& name, const QString& what, const QString& theirs,
                              const QString& unit, double goal) {
        FigureTable::Figure& f = m_table.figure(name);
        f.what = what;
        f.ours = name.startsWith(QLatin1String("P4")) ? QStringLiteral("self-update")
                                                      : QStringLiteral("launcher");
        f.theirs = theirs;
        f.unit = unit;
        f.goal = goal;
    };
    const QString chromium = QStringLiteral("chromium --app");
    const QString bare = QStringLiteral("bare view");
    // A goal below 1 asks the launcher to beat the contender: 0.9 means at most 90% of chromium's
    // time. Goals above 1 allow a margin over the bare view.
    describe(QStringLiteral("P1-first-chromium"), QStringLiteral("first start to login painted"),
             chromium, QStringLiteral("ms"), 0.9);
    describe(QStringLiteral("P1-first-bare"), QStringLiteral("first start to login painted"), bare,
             QStringLiteral("ms"), 1.1);
    describe(QStringLiteral("P1-later-chromium"), QStringLiteral("later start to login painted"),
             chromium, QStringLiteral("ms"), 0.9);
    describe(QStringLiteral("P1-later-bare"), QStringLiteral("later start to login painted"), bare,
             QStringLiteral("ms"), 1.1);
    describe(QStringLiteral("P2-bare"), QStringLiteral("marker to game painted"), bare,
             QStringLiteral("ms"), 1.1);
    describe(QStringLiteral("P3-chromium"), QStringLiteral("PSS of the tree 5 s after the game"),
             chromium, QStringLiteral("MiB"), 0.8);
    describe(QStringLiteral("P3-bare"), QStringLiteral("PSS of the tree 5 s after the game"), bare,
             QStringLiteral("MiB"), 1.05);
    describe(QStringLiteral("P4-curl"), QStringLiteral("50 MB signed update"),
             QStringLiteral("curl -o"), QStringLiteral("ms"), 1.2);
    describe(QStringLiteral("P5-find"), QStringLiteral("cleaning 20,000 cached files"),
             QStringLiteral("find -delete"), QStringLiteral("ms"), 1.5);
    // A goal of 0 keeps the debug cleaning for the record only.
    describe(QStringLiteral("P5-find-debug"),
             QStringLiteral("cleaning 20,000 cached files, a debug line each"),
             QStringLiteral("find -delete"), QStringLiteral("ms"), 0);
    // Each sample is a count of voluntary context switches over the idle window.
    describe(QStringLiteral("P6-bare"), QStringLiteral("wake-ups in 20 s on the login page"), bare,
             QStringLiteral("switches"), 1.1);
}

void Bench::runRound()
{
    // The order within a round is the launcher, the debug cleaning, chromium if found, the bare
    // view, and find.
    launcherRound();
    debugCleaningRound();
    if (!m_chromium.isEmpty())
        chromiumRound();
    bareRound();
    findRound();
}

void Bench::sample(const QString& figure, bool ours, std::optional<double> value)
{
    if (!value) {
        say(QStringLiteral("no sample for %1 (%2); logs in %3")
                .arg(figure, ours ? QStringLiteral("ours") : QStringLiteral("theirs"), m_logDir));
        return;
    }
    FigureTable::Figure& f = m_table.figure(figure);
    (ours ? f.ourSamples : f.theirSamples).push_back(*value);
}

std::optional<double> Bench::timeToPainted(Contender& contender, const QString& page)
{
    if (!contender.start())
        return std::nullopt;
    // Beacons stamped before this start are ignored, so an earlier round's painted beacon cannot
    // end the wait.
    const std::optional<double> painted =
        m_beacons.waitFor(QStringLiteral("painted"), page, contender.startedMs());
    if (!painted)
        return std::nullopt;
    // Both stamps are on the monotonic clock, so the difference is start-to-paint in ms.
    return *painted - contender.startedMs();
}

// The login page is shown only once the update check is done; a frame
// reported before that would mean the beacon saw a page the player could not.
void Bench::checkShownAfterUpdateCheck(const Contender& launcher, std::optional<double> painted)
{
    const std::optional<double> checked =
        LauncherJourney(launcher.pid(), m_beacons, launcher.logFile())
            .loggedAt(QStringLiteral("update check finished"), launcher.startedMs());
    // painted is relative to the start and checked is absolute. For example, a start at 1000,
    // paint 800 later and the check ending at 1900 means the frame at 1800 came 100 ms early.
    if (painted && checked && launcher.startedMs() + *painted < *checked)
        say(QStringLiteral("the login page reported a frame %1 ms before the update check ended")
                .arg(*checked - launcher.startedMs() - *painted, 0, 'f', 1));
}

// The tree's PSS in MiB; nothing when the tree cannot be read.
std::optional<double> Bench::memoryOf(const ProcessTree& tree, const QString& side)
{
    // The tree and the largest mappings are logged first, so the log holds them even when no
    // figure results.
    const QString members = tree.describe();
    say(side + QStringLiteral(" tree:\n") + members + side +
        QStringLiteral("'s own process, largest mappings:\n") +
        ProcessTree::largestMappings(tree.root(), kMappingsShown));
    // An empty description means the tree could not be read; this process's open-file count goes
    // into the message.
    if (members.isEmpty()) {
        say(QStringLiteral("the %1's processes could not be read (%2 files open here)")
                .arg(side)
                .arg(QDir(QStringLiteral("/proc/self/fd")).count()));
        return std::nullopt;
    }
    // The anonymous part is kept per side for the P3 note. The whole PSS, converted from KiB to
    // MiB, is the sample.
    m_anonymous[side].push_back(static_cast<double>(tree.anonymousPssKiB()) / 1024.0);
    return static_cast<double>(tree.pssKiB()) / 1024.0;
}

QStringList Bench::launcherEnvironment(const testsupport::LauncherProfile& profile,
                                       bool walkLines) const
{
    QStringList env = profile.environment();
    // The game window's and the cleaning's debug lines (busy overlay shown,
    // each frame, hidden; the walk's end), stamped on the monotonic clock
    // that the beacons use too. The cache walk's line per entry stays off
    // unless asked for, as in a player's launcher, which prints no debug
    // line at all.
    env.removeIf([](const QString& entry) {
        // Inherited settings are dropped first, so exactly one of each variable ends up in the
        // environment.
        return entry.startsWith(QLatin1String("QT_LOGGING_RULES=")) ||
               entry.startsWith(QLatin1String("QT_MESSAGE_PATTERN="));
    });
    // With walkLines the whole launcher.* category is on. Otherwise the walk's per-entry category
    // is switched off while the rest stays on.
    env << (walkLines ? QStringLiteral("QT_LOGGING_RULES=launcher.*.debug=true")
                      : QStringLiteral("QT_LOGGING_RULES=launcher.*.debug=true;"
                                       "launcher.cache.walk.debug=false"))
        << QStringLiteral("QT_MESSAGE_PATTERN=%{time boot} %{category}: %{message}");
    return env;
}

void Bench::launcherRound()
{
    // One profile serves both starts, so the second start finds what the first left and counts as
    // a later start.
    const testsupport::LauncherProfile profile;
    const QStringList env = launcherEnvironment(profile);
    {
        // The first contender lives in its own block, so its tree is killed before the later start
        // begins.
        Contender first(QStringLiteral(LAUNCHER_EXE), {QStringLiteral("1")}, env,
                        logFile(QStringLiteral("launcher-first")));
        const std::optional<double> ms = timeToPainted(first, kLoginPath);
        checkShownAfterUpdateCheck(first, ms);
        // One launcher time serves as our sample for both the chromium and the bare view figures.
        sample(QStringLiteral("P1-first-chromium"), true, ms);
        sample(QStringLiteral("P1-first-bare"), true, ms);
    }
    const QString log = logFile(QStringLiteral("launcher-later"));
    Contender later(QStringLiteral(LAUNCHER_EXE), {QStringLiteral("1")}, env, log);
    const std::optional<double> ms = timeToPainted(later, kLoginPath);
    checkShownAfterUpdateCheck(later, ms);
    sample(QStringLiteral("P1-later-chromium"), true, ms);
    sample(QStringLiteral("P1-later-bare"), true, ms);
    // Without a painted login page, nothing else in this round can be measured.
    if (!ms)
        return;
    // Idle cost is taken on the login page before logging in, in the dialog's size, with the page
    // panel's offset inside the window.
    measureIdle(later.pid(), kDialogSize, kPagePanel.topLeft(), QStringLiteral("launcher"));

    LauncherJourney journey(later.pid(), m_beacons, log);
    if (!journey.logIn()) {
        say(QStringLiteral("the launcher's login did not reach the server list; see ") + log);
        return;
    }
    // The marker's stamp is the moment P2 is measured from; without it the game wait is skipped.
    const std::optional<double> marker = journey.pickFirstServer();
    const std::optional<double> game =
        marker ? m_beacons.waitFor(QStringLiteral("painted"), kGamePath, *marker) : std::nullopt;
    sample(QStringLiteral("P2-bare"), true,
           game ? std::optional<double>(*game - *marker) : std::nullopt);
    if (!game)
        return;
    // The game is given kSettleMs past its paint before memory is read, as chromium and the bare
    // view are.
    runUntil(*game + kSettleMs);
    const ProcessTree tree(later.pid());
    // The memory figure is still taken when a login window remains; the message only flags it in
    // the log.
    if (!journey.loginWindowsGone())
        say(QStringLiteral("a login window is still visible when memory is measured"));
    const std::optional<double> memory = memoryOf(tree, QStringLiteral("launcher"));
    sample(QStringLiteral("P3-chromium"), true, memory);
    sample(QStringLiteral("P3-bare"), true, memory);

    // The cache files are written only after memory has been read, so they cannot affect P3.
    CacheTree::fill(profile.resDir() + QStringLiteral("/web/cache/bench"), kCacheFiles);
    // The cleaning's result carries both the time for P5 and the longest gap between overlay
    // frames for the note.
    const auto cleaning = journey.cleanCache(m_workArea);
    sample(QStringLiteral("P5-find"), true,
           cleaning ? std::optional<double>(cleaning->ms) : std::nullopt);
    if (cleaning)
        m_overlayGaps.push_back(cleaning->longestGapMs);
}

// The cleaning once more, in a launcher whose walk writes its line per
// entry: what those lines cost. After the same settling as in the other
// round, so that the engine is as quiet.
void Bench::debugCleaningRound()
{
    const testsupport::LauncherProfile profile;
    const QString log = logFile(QStringLiteral("launcher-cleaning-debug"));
    Contender launcher(QStringLiteral(LAUNCHER_EXE), {QStringLiteral("1")},
                       launcherEnvironment(profile, true), log);
    // A launcher that shows no login page skips the login and the server pick, and ends at the
    // message below.
    const bool shown = timeToPainted(launcher, kLoginPath).has_value();
    LauncherJourney journey(launcher.pid(), m_beacons, log);
    const std::optional<double> marker =
        shown && journey.logIn() ? journey.pickFirstServer() : std::nullopt;
    const std::optional<double> game =
        marker ? m_beacons.waitFor(QStringLiteral("painted"), kGamePath, *marker) : std::nullopt;
    if (!game) {
        say(QStringLiteral("no game window to clean with debug lines; see ") + log);
        return;
    }
    runUntil(*game + kSettleMs);
    CacheTree::fill(profile.resDir() + QStringLiteral("/web/cache/bench"), kCacheFiles);
    const auto cleaning = journey.cleanCache(m_workArea);
    sample(QStringLiteral("P5-find-debug"), true,
           cleaning ? std::optional<double>(cleaning->ms) : std::nullopt);
    if (cleaning)
        m_debugOverlayGaps.push_back(cleaning->longestGapMs);
}

void Bench::measureIdle(pid_t pid, QSize window, QPoint pageOrigin, const QString& side)
{
    // Both with the focus on the page but not in a field: a focused field's
    // blinking caret would make the engine paint twice a second, and only
    // the window that has the focus would pay for it.
    const quint64 shown = LauncherSession::waitForWindow(pid, window);
    // The click point is the window's origin, plus the page's offset in the window, plus
    // kBlankSpot. A window that never appears or a failed move or click gives no sample.
    if (shown == 0 ||
        !xdo::moveTo(LauncherSession::geometry(shown).topLeft() + pageOrigin + kBlankSpot) ||
        !xdo::click()) {
        say(QStringLiteral("could not click into the %1's login page").arg(side));
        return;
    }
    // Settle first: what the start-up left behind is not idle cost.
    runUntil(BeaconBoard::nowMs() + 2000);
    // Voluntary switches count wake-ups; CPU time is read alongside for the P6 note.
    const qint64 switches = ProcessTree::voluntarySwitches(pid);
    const double cpu = ProcessTree::cpuMs(pid);
    runUntil(BeaconBoard::nowMs() + kIdleMs);
    const qint64 switchesAfter = ProcessTree::voluntarySwitches(pid);
    // Counts of zero or below are taken as unreadable, and the side then gets no P6 sample.
    if (switches <= 0 || switchesAfter <= 0) {
        say(QStringLiteral("the %1's counters could not be read").arg(side));
        return;
    }
    // For example, 5120 switches before and 5320 after give 200 wake-ups over the 20 s.
    const double woke = static_cast<double>(switchesAfter - switches);
    const double used = ProcessTree::cpuMs(pid) - cpu;
    // Only the side named launcher counts as ours; the bare view passes bare.
    const bool ours = side == QLatin1String("launcher");
    sample(QStringLiteral("P6-bare"), ours, woke);
    (ours ? m_idleCpuOurs : m_idleCpuBare).push_back(used);
}

void Bench::addNotes()
{
    const auto ms = [](const std::vector<double>& values) {
        return QString::number(FigureTable::median(values), 'f', 1);
    };
    // The worst of no values prints as 0.0.
    const auto worst = [](const std::vector<double>& values) {
        return QString::number(
            values.empty() ? 0.0 : *std::max_element(values.begin(), values.end()), 'f', 1);
    };
    m_table.note(QStringLiteral("P5: longest gap between the busy overlay's painted frames while "
                                "cleaning: median %1 ms, worst %2 ms (it steps every 200 ms); "
                                "with the walk's debug lines: median %3 ms, worst %4 ms")
                     .arg(ms(m_overlayGaps), worst(m_overlayGaps), ms(m_debugOverlayGaps),
                          worst(m_debugOverlayGaps)));
    QStringList anonymous;
    // QMap iterates in key order, so the note lists the sides alphabetically.
    for (auto it = m_anonymous.cbegin(); it != m_anonymous.cend(); ++it)
        anonymous << QStringLiteral("%1 %2 MiB").arg(it.key(), ms(it.value()));
    m_table.note(QStringLiteral("P3: anonymous part of the trees' PSS (medians; it does not move "
                                "with other programs' use of the same libraries): ") +
                 anonymous.join(QStringLiteral(", ")));
    m_table.note(QStringLiteral("P6: CPU time of the process in the same 20 s: launcher %1 ms, "
                                "bare view %2 ms (medians; the kernel counts in 10 ms ticks)")
                     .arg(ms(m_idleCpuOurs), ms(m_idleCpuBare)));
}

QStringList Bench::chromiumArguments(const QString& dataDir, const QString& address,
                                     QSize size) const
{
    QStringList arguments = chromiumAppArguments(address, dataDir, size);
    // Chromium runs without the GPU in the journey figures; the engine rounds build their own
    // arguments without this switch.
    arguments << QStringLiteral("--disable-gpu");
    return arguments;
}

void Bench::chromiumRound()
{
    const testsupport::LauncherProfile home;
    const QStringList env = home.environment();
    const QString data = home.home() + QStringLiteral("/chromium");
    const QString log = logFile(QStringLiteral("chromium"));
    // Two starts on the same data folder: the second finds what the first left, matching the
    // launcher's first and later figures. Each contender's tree is killed at the end of its
    // iteration.
    for (const bool first : {true, false}) {
        Contender chromium(m_chromium, chromiumArguments(data, url(kLoginPath), kPagePanel.size()),
                           env, log);
        const std::optional<double> ms = timeToPainted(chromium, kLoginPath);
        sample(first ? QStringLiteral("P1-first-chromium") : QStringLiteral("P1-later-chromium"),
               false, ms);
    }
    // The memory run opens the sign-in address, which leads on to the game, at the full work
    // area's size.
    Contender chromium(m_chromium, chromiumArguments(data, signInUrl(kGamePath), m_workArea.size()),
                       env, log);
    if (!chromium.start())
        return;
    const std::optional<double> game =
        m_beacons.waitFor(QStringLiteral("painted"), kGamePath, chromium.startedMs());
    if (!game) {
        say(QStringLiteral("chromium never painted the game page; see ") + log);
        return;
    }
    runUntil(*game + kSettleMs);
    sample(QStringLiteral("P3-chromium"), false,
           memoryOf(ProcessTree(chromium.pid()), QStringLiteral("chromium")));
}

void Bench::bareRound()
{
    const testsupport::LauncherProfile home;
    const QStringList env = home.environment();
    const QString storage = home.home() + QStringLiteral("/web");
    const QString log = logFile(QStringLiteral("bare"));
    // Both login starts use the same storage folder, just as the launcher's two starts share one
    // profile.
    const QStringList login{QStringLiteral("--storage"), storage, QStringLiteral("--url"),
                            url(kLoginPath)};
    {
        Contender first(bareExe(), login, env, log);
        const std::optional<double> ms = timeToPainted(first, kLoginPath);
        sample(QStringLiteral("P1-first-bare"), false, ms);
    }
    {
        Contender later(bareExe(), login, env, log);
        const std::optional<double> ms = timeToPainted(later, kLoginPath);
        sample(QStringLiteral("P1-later-bare"), false, ms);
        // Idle cost is taken only after a painted start; the bare view's page begins at its
        // window's origin, hence no offset.
        if (ms)
            measureIdle(later.pid(), kPagePanel.size(), {}, QStringLiteral("bare"));
    }
    // The game address loaded directly, with the login cookies already set,
    // in a view of the game window's page size (the work area below its band).
    const QString output = logFile(QStringLiteral("bare-game"));
    // The log is appended to, so it is removed first; the loading line found below is then this
    // run's, not an earlier round's.
    QFile::remove(output);
    Contender game(
        bareExe(),
        {QStringLiteral("--storage"), storage, QStringLiteral("--size"),
         QStringLiteral("%1x%2").arg(m_workArea.width()).arg(m_workArea.height() - kBandHeight),
         QStringLiteral("--prime"), signInUrl(QStringLiteral("/news")), QStringLiteral("--url"),
         url(kGamePath)},
        env, output);
    if (!game.start())
        return;
    // Matches bare_view's loading line, which it prints when it starts loading the game after the
    // prime load has finished.
    static const QRegularExpression loading(QStringLiteral("^loading ([0-9.]+)$"),
                                            QRegularExpression::MultilineOption);
    std::optional<double> start;
    // The whole log is read again on each poll until the line appears, for up to 60 s.
    testsupport::waitFor(
        [&] {
            QFile file(output);
            const QRegularExpressionMatch match = loading.match(
                file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
            if (match.hasMatch())
                start = match.captured(1).toDouble();
            return start.has_value();
        },
        60000);
    // The bare view's P2 runs from its own loading stamp to the paint, the counterpart of the
    // launcher's marker.
    const std::optional<double> painted =
        start ? m_beacons.waitFor(QStringLiteral("painted"), kGamePath, *start) : std::nullopt;
    sample(QStringLiteral("P2-bare"), false,
           painted ? std::optional<double>(*painted - *start) : std::nullopt);
    if (!painted)
        return;
    runUntil(*painted + kSettleMs);
    sample(QStringLiteral("P3-bare"), false,
           memoryOf(ProcessTree(game.pid()), QStringLiteral("bare view")));
}

void Bench::findRound()
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("find"));
    CacheTree::fill(folder + QStringLiteral("/bench"), kCacheFiles);
    const double start = BeaconBoard::nowMs();
    // -mindepth 1 makes find delete everything below the folder but not the folder itself.
    const testsupport::ProcessResult result = testsupport::runCommand(
        QStringLiteral("find"),
        {folder, QStringLiteral("-mindepth"), QStringLiteral("1"), QStringLiteral("-delete")},
        120000);
    // Only a find that finished with exit code 0 gives a time; a timeout or an error gives no
    // sample.
    const std::optional<double> ms = result.finished && result.exitCode == 0
                                         ? std::optional<double>(BeaconBoard::nowMs() - start)
                                         : std::nullopt;
    // Both cleanings, with and without the walk's lines, against the same find.
    sample(QStringLiteral("P5-find"), false, ms);
    sample(QStringLiteral("P5-find-debug"), false, ms);
}

void Bench::runUpdateBench()
{
    say(QStringLiteral("running update_bench"));
    // Allowed up to 10 minutes; its output is echoed to stderr so its own report stays in the log.
    const testsupport::ProcessResult result =
        testsupport::runCommand(QStringLiteral(UPDATE_BENCH_EXE), {}, 600000);
    std::fputs(qPrintable(result.output), stderr);
    // Takes the first number before ms after a label beginning with self-update: self-update
    // (signed): 812.4 ms gives 812.4.
    static const QRegularExpression ours(QStringLiteral(R"(self-update[^:]*:\s*([0-9.]+) ms)"));
    static const QRegularExpression curl(QStringLiteral(R"(curl -o:\s*([0-9.]+) ms)"));
    const QRegularExpressionMatch oursMatch = ours.match(result.output);
    const QRegularExpressionMatch curlMatch = curl.match(result.output);
    if (!oursMatch.hasMatch() || !curlMatch.hasMatch()) {
        say(QStringLiteral("update_bench printed no figures"));
        return;
    }
    // update_bench prints medians of its own rounds; they count as one sample.
    sample(QStringLiteral("P4-curl"), true, oursMatch.captured(1).toDouble());
    sample(QStringLiteral("P4-curl"), false, curlMatch.captured(1).toDouble());
}

// On an invalid value it prints why and returns nothing, and main then exits with 2.
std::optional<Options> parseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption rounds(QStringLiteral("rounds"),
                                    QStringLiteral("Alternating rounds (default 5)."),
                                    QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption noUpdate(QStringLiteral("no-update"),
                                      QStringLiteral("Leave out the self-update figure."));
    const QCommandLineOption enginesOnly(
        QStringLiteral("engines-only"),
        QStringLiteral("Only the real game engines' frame rates, not the player's road."));
    const QCommandLineOption noEngines(QStringLiteral("no-engines"),
                                       QStringLiteral("Leave out the real game engines."));
    const QCommandLineOption engineFlags(
        QStringLiteral("engine-flags"),
        QStringLiteral("Chromium switches for the launcher and the bare view in the engine "
                       "rounds (default: none, each chooses its own)."),
        QStringLiteral("FLAGS"));
    const QCommandLineOption memory(
        QStringLiteral("p8"),
        QStringLiteral("Only the long memory rounds: growth and CPU time while the game runs."));
    const QCommandLineOption memoryMinutes(QStringLiteral("p8-minutes"),
                                           QStringLiteral("Minutes per contender and page "
                                                          "in the memory rounds (default 10)."),
                                           QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption memoryPage(
        QStringLiteral("p8-page"),
        QStringLiteral("Only this page in the memory rounds: demo or canvas."),
        QStringLiteral("NAME"));
    parser.addHelpOption();
    parser.addOptions(
        {rounds, noUpdate, enginesOnly, noEngines, engineFlags, memory, memoryMinutes, memoryPage});
    parser.process(arguments);
    Options options;
    bool ok = false;
    options.rounds = parser.value(rounds).toInt(&ok);
    // toInt fails on anything that is not a number; the default of 5 applies only when the option
    // is absent.
    if (!ok || options.rounds < 1) {
        say(QStringLiteral("--rounds needs a number of at least 1"));
        return std::nullopt;
    }
    options.journey = !parser.isSet(enginesOnly);
    // --engines-only also drops the update figure, since that runs only inside the journey.
    options.update = options.journey && !parser.isSet(noUpdate);
    options.engines = !parser.isSet(noEngines);
    options.engineFlags = parser.value(engineFlags);
    options.memory = parser.isSet(memory);
    options.memoryMinutes = parser.value(memoryMinutes).toInt(&ok);
    options.memoryPage = parser.value(memoryPage);
    // Checked even without --p8, so a bad --p8-minutes always fails.
    if (!ok || options.memoryMinutes < 1) {
        say(QStringLiteral("--p8-minutes needs a number of at least 1"));
        return std::nullopt;
    }
    if (!options.memoryPage.isEmpty() && options.memoryPage != QLatin1String("demo") &&
        options.memoryPage != QLatin1String("canvas")) {
        say(QStringLiteral("--p8-page is demo or canvas"));
        return std::nullopt;
    }
    // --p8 overrides every other mode, so the clash between --engines-only and --no-engines below
    // is not checked then.
    if (options.memory) {
        options.journey = false;
        options.update = false;
        options.engines = false;
        return options;
    }
    if (!options.journey && !options.engines) {
        say(QStringLiteral("--engines-only and --no-engines leave nothing to measure"));
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    // Launchers and browsers are started detached; as subreaper this
    // process adopts them and their helpers, and can end every one.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // The temporary home is set up before the application object is created.
    testsupport::setUpTemporaryHome();
    QGuiApplication app(argc, argv);
    const std::optional<Options> options = parseOptions(QCoreApplication::arguments());
    if (!options)
        return 2;
    DesktopSession desktop;
    if (!desktop.isReady()) {
        say(QStringLiteral("openbox and trayer did not come up"));
        return 1;
    }
    // The base URL and the work area are fixed before any mode runs. The journey's platform lives
    // only in its block, so the engine rounds can bring up their own on the same port afterwards.
    Bench bench(*options, DemoPlatform::buildBaseUrl(), DesktopSession::announcedWorkArea());
    if (options->journey) {
        DemoPlatform platform({QStringLiteral("--bench-hooks")}, DemoPlatform::Port::Build);
        if (!platform.isListening()) {
            say(platform.whyNotListeningOnBuildPort());
            return 1;
        }
        bench.runJourney();
    }
    if (options->engines)
        bench.runEngines();
    if (options->memory)
        bench.runMemory();
    // The table is printed and the ratios kept in every mode, even when some figures got no
    // samples.
    bench.print();
    bench.keepRatios();
    return 0;
}

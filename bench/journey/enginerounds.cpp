/*
 * Measures each installed game engine's frame rate in the launcher, the bare view and, when
 * chromium is found, chromium --app, on one demo platform per engine. Per round, round calls
 * launcherFps, bareFps and chromiumFps. Each starts a Contender and hands off to measure, which
 * reads the frame reports from the platform's request log. sample files each rate into the shared
 * FigureTable and keeps one renderer line per distinct setup, which noteRenderers adds after all
 * engines. m_swiftShaderFor outlives the rounds, so once chromium needed its software renderer for
 * an engine, every later chromium run for that engine uses it.
 */
#include "enginerounds.h"

#include "beaconboard.h"
#include "contender.h"
#include "launcherjourney.h"

#include "support/demoplatform.h"
#include "support/launcherprofile.h"
#include "support/processrunner.h"

#include <QFile>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace {

// Seconds of frames left out after the engine starts, then measured.
constexpr int kWarmUpReports = 3;
// The notes read these counts as seconds, one report per second of frames.
constexpr int kMeasuredReports = 10;
// The warm-up and the measured span must both arrive within two minutes, or the side counts as
// unmeasured.
constexpr int kReportTimeoutMs = 120000;

void say(const QString& text)
{
    std::fprintf(stderr, "journey_bench: %s\n", qPrintable(text));
}

// The prefix includes the '=', so startsWith matches only this variable and not a longer name that
// merely begins the same way.
const QString kFlagsVariable = QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=");

QStringList withoutEngineFlags(QStringList environment)
{
    // Any inherited engine flags, such as the environment's --disable-gpu, are dropped so that
    // each contender picks its own switches.
    environment.removeIf(
        [](const QString& variable) { return variable.startsWith(kFlagsVariable); });
    return environment;
}

QString signInUrl(const DemoPlatform& platform, const QString& next)
{
    // A contender opened on this address signs in as the demo user and is then sent on to next,
    // arriving logged in.
    return platform.url(demoroutes::kSignIn +
                        QStringLiteral("?user=player&password=quorvel&next=") + next);
}

} // namespace

EngineRounds::EngineRounds(FigureTable& table, Setup setup)
    : m_table(table), m_setup(std::move(setup))
{
}

void EngineRounds::run(int rounds)
{
    // With no engine installed the figures are not even described, so no empty engine rows appear
    // in the table.
    if (realgames::installedEngines().isEmpty()) {
        say(QStringLiteral("the game engines are not installed (install_real_games in "
                           "scripts/common.sh); no engine figures"));
        return;
    }
    // name keys the figures and log files, title goes into messages and notes, and page selects
    // the platform's page for the engine.
    const QList<Engine> engines{
        {QStringLiteral("phaser"), QStringLiteral("Phaser"), QStringLiteral("phaser.html")},
        {QStringLiteral("three"), QStringLiteral("three.js"), QStringLiteral("three.html")}};
    // All figures are described before any round runs, so both engines have rows even when one
    // platform fails to listen.
    for (const Engine& engine : engines)
        describe(engine);
    for (const Engine& engine : engines) {
        // --bench-hooks makes the pages send beacons and frame reports. The platform object lives
        // only for this engine's rounds.
        DemoPlatform platform(realgames::platformArguments(engine.page) +
                                  QStringList{QStringLiteral("--bench-hooks")},
                              DemoPlatform::Port::Build);
        if (!platform.isListening()) {
            say(platform.whyNotListeningOnBuildPort());
            continue;
        }
        for (int i = 1; i <= rounds; ++i) {
            say(QStringLiteral("%1: round %2 of %3").arg(engine.title).arg(i).arg(rounds));
            round(engine, platform);
        }
    }
    // The notes come once, after all engines, so the renderer lines cover every round.
    noteRenderers();
}

void EngineRounds::describe(const Engine& engine)
{
    // The 30 subtracted is the game window's band above its page: a 1920x1040 work area gives
    // 1920x1010.
    const QString what = QStringLiteral("%1 page, frames/s at %2x%3")
                             .arg(engine.title)
                             .arg(m_setup.workArea.width())
                             .arg(m_setup.workArea.height() - 30);
    FigureTable::Figure& bare = m_table.figure(QStringLiteral("realgames-%1-fps").arg(engine.name));
    bare.what = what;
    bare.ours = QStringLiteral("launcher");
    bare.theirs = QStringLiteral("bare view");
    bare.unit = QStringLiteral("fps");
    // The launcher must reach at least 95% of the bare view's rate. The chromium figure has no
    // goal and is kept for the record.
    bare.goal = 0.95;
    bare.higherIsBetter = true;
    FigureTable::Figure& chromium =
        m_table.figure(QStringLiteral("realgames-%1-chromium").arg(engine.name));
    chromium.what = what;
    chromium.ours = QStringLiteral("launcher");
    chromium.theirs = QStringLiteral("chromium --app");
    chromium.unit = QStringLiteral("fps");
    chromium.higherIsBetter = true;
}

void EngineRounds::round(const Engine& engine, DemoPlatform& platform)
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    // The first field of /proc/loadavg, the 1-minute load, is taken before each round so the notes
    // can show how busy the machine was.
    if (loadavg.open(QIODevice::ReadOnly))
        m_loads.push_back(QString::fromLatin1(loadavg.readAll()).section(u' ', 0, 0).toDouble());
    // One launcher run supplies our side of both figures, so the launcher starts once per round,
    // not twice.
    const std::optional<Measured> ours = launcherFps(engine, platform);
    sample(QStringLiteral("realgames-%1-fps").arg(engine.name), true, ours,
           QStringLiteral("launcher"));
    sample(QStringLiteral("realgames-%1-chromium").arg(engine.name), true, ours,
           QStringLiteral("launcher"));
    sample(QStringLiteral("realgames-%1-fps").arg(engine.name), false, bareFps(engine, platform),
           QStringLiteral("bare view"));
    // Without a chromium executable the chromium figure has no samples on their side, and
    // FigureTable prints it as unmeasured.
    if (!m_setup.chromium.isEmpty())
        sample(QStringLiteral("realgames-%1-chromium").arg(engine.name), false,
               chromiumFps(engine, platform), QStringLiteral("chromium --app"));
}

void EngineRounds::sample(const QString& figure, bool ours, const std::optional<Measured>& measured,
                          const QString& side)
{
    // A missing sample is only logged; the figure keeps whatever the other rounds gave.
    if (!measured) {
        say(QStringLiteral("no sample for %1 from the %2; logs in %3")
                .arg(figure, side, m_setup.logDir));
        return;
    }
    FigureTable::Figure& f = m_table.figure(figure);
    (ours ? f.ourSamples : f.theirSamples).push_back(measured->fps);
    const FrameReport& r = measured->last;
    // A WebGL value of 0 prints as none; otherwise the value is printed with the GL string.
    const QString webgl =
        r.webgl == 0 ? QStringLiteral("none") : QStringLiteral("%1 on %2").arg(r.webgl).arg(r.gl);
    QString seen = QStringLiteral("%1 in the %2: renderer %3, WebGL %4, page %5")
                       .arg(r.engine, side, r.renderer, webgl, r.size);
    // Chromium lines are marked once the engine has been switched to the software renderer.
    if (side.startsWith(QLatin1String("chromium")) && m_swiftShaderFor.contains(r.engine))
        seen += QStringLiteral(", with --enable-unsafe-swiftshader");
    // Identical setups seen in several rounds yield a single note.
    if (!m_seen.contains(seen))
        m_seen.append(seen);
}

void EngineRounds::noteRenderers()
{
    m_table.note(QStringLiteral("Frame rates: the engine's own count of frames drawn over %1 s, "
                                "after %2 s from its start.")
                     .arg(kMeasuredReports)
                     .arg(kWarmUpReports));
    if (!m_setup.engineFlags.isEmpty())
        m_table.note(QStringLiteral("The launcher and the bare view ran with "
                                    "QTWEBENGINE_CHROMIUM_FLAGS=") +
                     m_setup.engineFlags);
    // The median of the per-round loads, printed with one decimal.
    if (!m_loads.empty())
        m_table.note(QStringLiteral("Load average (1 min) at the start of the engine rounds: "
                                    "median %1 on %2 cores.")
                         .arg(FigureTable::median(m_loads), 0, 'f', 1)
                         .arg(QThread::idealThreadCount()));
    for (const QString& line : std::as_const(m_seen))
        m_table.note(line);
}

// The frame rate between two reports of the page once it has warmed up.
std::optional<EngineRounds::Measured> EngineRounds::measure(const DemoPlatform& platform,
                                                            const QString& side) const
{
    // from is the first report with frames drawn at or past the warm-up. to is the latest report
    // at least kMeasuredReports after it. With reports seq 0 to 13 all drawing frames, from is seq
    // 3 and to is seq 13.
    std::optional<FrameReport> from;
    std::optional<FrameReport> to;
    testsupport::waitFor(
        [&] {
            for (const FrameReport& report : realgames::frameReports(platform.requestLog())) {
                // An error ends the wait at once, normally with to still unset, so the side gets
                // no rate.
                if (!report.error.isEmpty())
                    return true;
                // A page that starts (again) begins counting anew.
                if (report.seq == 0) {
                    from.reset();
                    to.reset();
                }
                // A report with no frames yet is skipped as a starting point even after the
                // warm-up, so from moves to the first report that drew.
                if (!from && report.frames > 0 && report.seq >= kWarmUpReports)
                    from = report;
                else if (from && report.seq >= from->seq + kMeasuredReports)
                    to = report;
            }
            // Each poll walks the whole log from its start, and the seq 0 reset rebuilds the pair.
            // The wait therefore ends on the poll where a full measured span first shows.
            return to.has_value();
        },
        kReportTimeoutMs);
    // The last report's description goes to stderr, so the log shows how far the page got.
    if (!from || !to) {
        const QList<FrameReport> all = realgames::frameReports(platform.requestLog());
        say(QStringLiteral("the %1 sent no frame rate: %2")
                .arg(side, all.isEmpty() ? QStringLiteral("no report") : all.last().describe()));
        return std::nullopt;
    }
    // The rate is computed from the two reports; the later one is kept for its renderer details in
    // the notes.
    return Measured{realgames::framesPerSecond(*from, *to), *to};
}

std::optional<EngineRounds::Measured> EngineRounds::launcherFps(const Engine& engine,
                                                                DemoPlatform& platform)
{
    const testsupport::LauncherProfile profile;
    const QString log = logFile(QStringLiteral("launcher-") + engine.name);
    Contender launcher(QStringLiteral(LAUNCHER_EXE), {QStringLiteral("1")},
                       engineEnvironment(profile.environment()), log);
    const BeaconBoard beacons(platform.baseUrl());
    // The launcher takes its own way to the first server's game page before measuring; failing
    // that, the side gets no sample.
    if (!LauncherJourney::startToFirstServer(launcher, beacons, log)) {
        say(QStringLiteral("the launcher did not reach the game; see ") + log);
        return std::nullopt;
    }
    // The launcher resets the platform once it shows the game, whereas the bare view and chromium
    // reset it before they start.
    platform.get(demoroutes::kReset);
    return measure(platform, QStringLiteral("launcher"));
}

std::optional<EngineRounds::Measured> EngineRounds::bareFps(const Engine& engine,
                                                            DemoPlatform& platform)
{
    const testsupport::LauncherProfile home;
    platform.get(demoroutes::kReset);
    // The bare view first loads the sign-in address so the login cookies are set, then the game
    // page, at the launcher's page size.
    Contender bare(
        m_setup.bareView,
        {QStringLiteral("--storage"), home.home() + QStringLiteral("/web"),
         QStringLiteral("--size"),
         QStringLiteral("%1x%2").arg(m_setup.workArea.width()).arg(m_setup.workArea.height() - 30),
         QStringLiteral("--prime"), signInUrl(platform, QStringLiteral("/news")),
         QStringLiteral("--url"), platform.url(demoroutes::gamePage(1))},
        engineEnvironment(home.environment()), logFile(QStringLiteral("bare-") + engine.name));
    if (!bare.start())
        return std::nullopt;
    return measure(platform, QStringLiteral("bare view"));
}

// The environment is taken by value and an edited copy is returned. With engineFlags set, the
// variable is replaced rather than appended to.
QStringList EngineRounds::engineEnvironment(QStringList environment) const
{
    environment = withoutEngineFlags(std::move(environment));
    if (!m_setup.engineFlags.isEmpty())
        environment << kFlagsVariable + m_setup.engineFlags;
    return environment;
}

QStringList EngineRounds::chromiumArguments(const Engine& engine, const QString& dataDir,
                                            const QString& address) const
{
    QStringList arguments = chromiumAppArguments(
        address, dataDir, QSize(m_setup.workArea.width(), m_setup.workArea.height() - 30));
    // This switch is added only for engines already found to need it, by an earlier chromiumFps.
    if (m_swiftShaderFor.contains(engine.name))
        arguments << QStringLiteral("--enable-unsafe-swiftshader");
    return arguments;
}

std::optional<EngineRounds::Measured> EngineRounds::chromiumFps(const Engine& engine,
                                                                DemoPlatform& platform)
{
    const testsupport::LauncherProfile home;
    platform.get(demoroutes::kReset);
    // Chromium gets no engine flags, neither inherited ones nor engineFlags.
    Contender chromium(m_setup.chromium,
                       chromiumArguments(engine, home.home() + QStringLiteral("/chromium"),
                                         signInUrl(platform, demoroutes::gamePage(1))),
                       withoutEngineFlags(home.environment()),
                       logFile(QStringLiteral("chromium-") + engine.name));
    if (!chromium.start())
        return std::nullopt;
    std::optional<Measured> measured = measure(platform, QStringLiteral("chromium --app"));
    // An engine that cannot start without WebGL, where chromium's own
    // default has none: chromium runs with its software renderer for that
    // engine from then on, and the notes say so.
    if (!measured && !m_swiftShaderFor.contains(engine.name)) {
        const QList<FrameReport> reports = realgames::frameReports(platform.requestLog());
        // The retry happens only when the last report shows WebGL 0. A failure for any other
        // reason is returned as no sample.
        if (!reports.isEmpty() && reports.last().webgl == 0) {
            say(QStringLiteral("chromium has no WebGL by default here; %1 again with "
                               "--enable-unsafe-swiftshader")
                    .arg(engine.title));
            m_swiftShaderFor.append(engine.name);
            // The first chromium tree is killed before the retry, so the two never run together;
            // this object's destructor then finds pid 0.
            chromium.stop();
            return chromiumFps(engine, platform);
        }
    }
    return measured;
}

QString EngineRounds::logFile(const QString& name) const
{
    return m_setup.logDir + u'/' + name + QStringLiteral(".log");
}

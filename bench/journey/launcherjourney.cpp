/*
 * Drives a running launcher through its login dialog and server list with synthetic mouse and key
 * input, and times each step by waiting for beacons from the pages. Each input step takes a time
 * mark first, so only beacons after that mark count. The cache cleaning is timed differently, by
 * reading the launcher's log file and parsing the time stamp at the start of each line. The static
 * startToFirstServer runs start, login and server pick in that order and stops at the first
 * failure.
 */
#include "launcherjourney.h"

#include "contender.h"

#include "support/demoplatform.h"
#include "support/desktop/launchersession.h"
#include "support/desktop/xdotool.h"
#include "support/logindialoglayout.h"
#include "support/processrunner.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QString kLoginPath = demoroutes::kLoginPage;
const QString kServerListPath = demoroutes::kServerList;

// The time stamp that QT_MESSAGE_PATTERN "%{time boot} ..." puts first, in
// milliseconds on the monotonic clock.
std::optional<double> stampOf(const QString& line)
{
    bool ok = false;
    const double seconds = line.section(u' ', 0, 0, QString::SectionSkipEmpty).toDouble(&ok);
    // Seconds become milliseconds, e.g. "12.345 busy overlay shown" gives 12345; a line whose
    // first word is not a number gives nothing and is skipped by the callers.
    return ok ? std::optional<double>(seconds * 1000.0) : std::nullopt;
}

} // namespace

LauncherJourney::LauncherJourney(pid_t launcher, const BeaconBoard& beacons, QString logFile)
    : m_launcher(launcher), m_beacons(beacons), m_logFile(std::move(logFile))
{
}

std::optional<double> LauncherJourney::startToFirstServer(Contender& launcher,
                                                          const BeaconBoard& beacons,
                                                          const QString& logFile)
{
    if (!launcher.start())
        return std::nullopt;
    // Only a paint after the launcher's recorded start time counts, so a beacon from an earlier
    // run is not taken.
    if (!beacons.waitFor(QStringLiteral("painted"), demoroutes::kLoginPage, launcher.startedMs()))
        return std::nullopt;
    LauncherJourney journey(launcher.pid(), beacons, logFile);
    // The server pick runs only after a completed login; its result is the time of the server
    // list's marker beacon.
    return journey.logIn() ? journey.pickFirstServer() : std::nullopt;
}

bool LauncherJourney::logIn()
{
    const quint64 dialog = LauncherSession::waitForWindow(m_launcher, kDialogSize);
    if (dialog == 0)
        return false;
    // The field points in the layout are relative to the page panel, which is itself offset inside
    // the dialog window.
    const QPoint page = LauncherSession::geometry(dialog).topLeft() + kPagePanel.topLeft();
    // The user field may have taken the focus before we look: start with
    // the password, whose focus we see arrive.
    double mark = BeaconBoard::nowMs();
    if (!xdo::moveTo(page + kPasswordField) || !xdo::click() ||
        !m_beacons.waitFor(QStringLiteral("focus"), kLoginPath, mark, 30000,
                           QStringLiteral("password")))
        return false;
    mark = BeaconBoard::nowMs();
    // Shift+Tab moves the focus back to the user field, and waiting for its focus beacon makes
    // sure the name is not typed into the password.
    if (!xdo::typeLetters(QStringLiteral("quorvel")) || !xdo::key(QStringLiteral("shift+Tab")) ||
        !m_beacons.waitFor(QStringLiteral("focus"), kLoginPath, mark, 30000,
                           QStringLiteral("user")))
        return false;
    mark = BeaconBoard::nowMs();
    // The login counts as done only once the server list page has painted after this mark.
    return xdo::typeLetters(QStringLiteral("player")) && xdo::key(QStringLiteral("Return")) &&
           m_beacons.waitFor(QStringLiteral("painted"), kServerListPath, mark).has_value();
}

std::optional<double> LauncherJourney::pickFirstServer()
{
    const double mark = BeaconBoard::nowMs();
    // The log-out link, then the first server's link.
    for (const QString& name :
         {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Return")}) {
        if (!xdo::key(name))
            return std::nullopt;
    }
    return m_beacons.waitFor(QStringLiteral("marker"), kServerListPath, mark);
}

bool LauncherJourney::loginWindowsGone() const
{
    for (const quint64 window :
         xdo::visibleWindows({QStringLiteral("--pid"), QString::number(m_launcher)})) {
        const QSize size = LauncherSession::geometry(window).size();
        // A launcher window with the dialog's or the picture's size means the login is still
        // showing.
        if (size == kDialogSize || size == kPictureSize)
            return false;
    }
    return true;
}

std::optional<LauncherJourney::Cleaning> LauncherJourney::cleanCache(const QRect& workArea)
{
    // Only log text written after the click is searched, by character offset into the file's
    // contents.
    const qsizetype mark = log().size();
    // The band's cache button: 85 pixels wide, 384 from the right edge.
    const QPoint button(workArea.right() + 1 - 384 + 42, workArea.top() + 15);
    if (!xdo::moveTo(button) || !xdo::click())
        return std::nullopt;
    const QString hidden = QStringLiteral("busy overlay hidden");
    if (!testsupport::waitFor([&] { return log().indexOf(hidden, mark) >= 0; }, 120000))
        return std::nullopt;
    const QStringList lines = log().mid(mark).split(u'\n');
    std::optional<double> start;
    std::optional<double> end;
    std::optional<double> lastFrame;
    Cleaning cleaning;
    for (const QString& line : lines) {
        const std::optional<double> stamp = stampOf(line);
        if (!stamp)
            continue;
        if (line.contains(QStringLiteral("busy overlay shown")))
            start = stamp;
        const bool frame = line.contains(QStringLiteral("busy overlay frame"));
        const bool last = line.contains(QStringLiteral("busy overlay hidden"));
        // Gaps run from the shown line to the first frame, then frame to frame, then to the hidden
        // line: shown 1000, frames 1040 and 1100, hidden 1120 give gaps 40, 60 and 20, so
        // longestGapMs is 60.
        if (start && (frame || last)) {
            cleaning.longestGapMs =
                std::max(cleaning.longestGapMs, *stamp - lastFrame.value_or(*start));
            lastFrame = stamp;
        }
        // The fixed wait for the engine after the walk is not the cleaning.
        if (!end && line.contains(QStringLiteral("cache folder walked")))
            end = stamp;
        // Lines after the first hidden line belong to later work and are not read.
        if (last)
            break;
    }
    if (!start || !end)
        return std::nullopt;
    // The duration spans from the last shown line to the first walk line.
    cleaning.ms = *end - *start;
    return cleaning;
}

std::optional<double> LauncherJourney::loggedAt(const QString& text, double afterMs) const
{
    for (const QString& line : log().split(u'\n')) {
        const std::optional<double> stamp = stampOf(line);
        // The log's stamps have whole milliseconds.
        if (stamp && *stamp >= afterMs - 1 && line.contains(text))
            return stamp;
    }
    return std::nullopt;
}

QString LauncherJourney::log() const
{
    QFile file(m_logFile);
    // A log that cannot be opened reads as empty, so searches in it find nothing and waits run to
    // their timeout.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

#pragma once

#include "beaconboard.h"

#include <QRect>
#include <QString>

#include <optional>
#include <sys/types.h>

class Contender;

// The player's steps in a running launcher, with real input from xdotool:
// logging in on the login page, picking the first server, and cleaning the
// cache from the game window's band. Each step waits for the page's beacon
// or the launcher's log line that shows its effect.
class LauncherJourney
{
public:
    LauncherJourney(pid_t launcher, const BeaconBoard& beacons, QString logFile);

    // Starts the launcher, waits for its login page, logs in and picks the
    // first server: the marker beacon's time, or nothing if a step failed.
    static std::optional<double> startToFirstServer(Contender& launcher, const BeaconBoard& beacons,
                                                    const QString& logFile);

    // Types the demo account into the form and sends it; true once the
    // server list is painted.
    bool logIn();
    // Picks the first server; the marker beacon's time, once sent.
    std::optional<double> pickFirstServer();
    // When the launcher first logged a line holding text at or after
    // afterMs (both on the monotonic clock).
    std::optional<double> loggedAt(const QString& text, double afterMs) const;
    // True while no login window of the launcher is visible.
    bool loginWindowsGone() const;

    struct Cleaning
    {
        double ms = 0;           // from the busy overlay shown to the walk done
        double longestGapMs = 0; // between the busy overlay's painted frames
    };
    // Clicks the band's cache button and reads the timing from the log.
    std::optional<Cleaning> cleanCache(const QRect& workArea);

private:
    QString log() const;

    pid_t m_launcher;
    const BeaconBoard& m_beacons;
    QString m_logFile;
};

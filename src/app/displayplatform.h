#pragma once

#include <QString>

namespace launcher {

// The variables of the session that decide which display platform Qt uses.
struct DisplayEnvironment
{
    QString qpaPlatform;    // QT_QPA_PLATFORM
    QString display;        // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString sessionType;    // XDG_SESSION_TYPE

    static DisplayEnvironment current();
};

// What the launcher asks Qt for, and the line that says so.
struct PlatformRequest
{
    // The value for QT_QPA_PLATFORM; empty when the user's own value, or
    // Qt's own choice outside a Wayland session, stands.
    QString platforms;
    QString logLine;

    bool operator==(const PlatformRequest&) const = default;
};

// X11 unless the user chose otherwise: placing and moving windows, shapes,
// global hot keys and the secondary window's embedding all need it. In a
// Wayland session that is XWayland, with Wayland itself as the fallback, so
// a session without XWayland still gets windows rather than Qt's abort.
PlatformRequest requestPlatform(const DisplayEnvironment& environment);

// The one line of what does not work on the platform Qt runs on; empty on
// X11.
QString unsupportedFeaturesLine(const QString& platformName);

// Called before any application object exists: sets QT_QPA_PLATFORM for it,
// and once it exists logs the platform it got and restores the variable, so
// programs the launcher starts make their own choice.
void chooseDisplayPlatform();

} // namespace launcher

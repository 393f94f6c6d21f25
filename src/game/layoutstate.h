#pragma once

#include "game/titleband.h"

#include <QRect>

namespace launcher {

// Where the game window stands: the work area, its restored place, or the
// whole screen.
enum class Layout { Maximized, Restored, FullScreen };

// What moves the game window between its layouts.
enum class LayoutEvent {
    MaximizeButton,
    RestoreButton,
    MinimizeButton,
    FullScreenButton,
    FullScreenKey,
    BandDoubleClick,
    // A declined close, the only cancel the window gets.
    Cancel,
    // The window came back from the task bar after its minimise.
    TaskBarRestore,
    BossKey,
    // The page asked for element full screen; it enters like the key and
    // never leaves (the page's exit takes the key's way out).
    PageFullScreen,
};

// The game window's layout as one value. The layout is what the window
// shows; the two marks beside it outlast a layout:
// - fullScreen is set with the full-screen layout and cleared only when full
//   screen is left. A double-click (or the boss key) in full screen changes
//   the layout but keeps it: the band stays undrawn and only the maximise or
//   restore button shows until full screen is toggled again.
// - maximized names the layout that the boss key after a minimise and a
//   restore from the task bar come back to; full screen keeps the one it
//   was entered from. Outside full screen it is layout == Maximized.
struct LayoutState
{
    Layout layout = Layout::Maximized;
    bool fullScreen = false;
    bool maximized = true;
    bool minimizedByButton = false;

    bool operator==(const LayoutState&) const = default;

    // The window manager's maximised state; a restored window is dragged.
    bool zoomed() const { return layout != Layout::Restored; }
    bool drawsBand() const { return !fullScreen; }
    bool showsButton(TitleBand::Button button) const;
    // Whether the attached secondary window covers the band rows too.
    bool coversBand() const { return layout == Layout::FullScreen; }
    // Full screen is the window manager's state, which gives the geometry;
    // with the mark kept in another layout the window has its own geometry.
    bool isWindowManagerFullScreen() const { return layout == Layout::FullScreen; }
    // A move of the window in this state is a drag that the next restore
    // keeps.
    bool keepsMovedPlace() const { return layout == Layout::Restored && !fullScreen; }
    QRect geometry(const QRect& screen, const QRect& workArea, const QRect& restored) const;
};

struct LayoutStep
{
    LayoutState state;
    // Whether the window takes the state's layout anew (geometry, buttons,
    // view, the secondary window's refit); a step that does not is either
    // no step at all or one the window completes by itself (minimising).
    bool applies = false;
};

LayoutStep nextLayout(const LayoutState& state, LayoutEvent event);

} // namespace launcher

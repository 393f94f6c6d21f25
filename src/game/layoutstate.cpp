#include "game/layoutstate.h"

namespace launcher {

namespace {

using Button = TitleBand::Button;

LayoutState maximized(LayoutState state)
{
    state.layout = Layout::Maximized;
    state.maximized = true;
    return state;
}

LayoutState restored(LayoutState state)
{
    state.layout = Layout::Restored;
    state.maximized = false;
    return state;
}

LayoutState enteredFullScreen(LayoutState state)
{
    state.layout = Layout::FullScreen;
    state.fullScreen = true;
    return state;
}

LayoutState leftFullScreen(LayoutState state)
{
    state.fullScreen = false;
    return maximized(state);
}

LayoutState withoutMinimizeMark(LayoutState state)
{
    state.minimizedByButton = false;
    return state;
}

} // namespace

bool LayoutState::showsButton(Button button) const
{
    switch (button) {
    case Button::Maximize:
        return layout == Layout::Restored;
    case Button::Restore:
        return layout == Layout::Maximized;
    default:
        return !fullScreen;
    }
}

QRect LayoutState::geometry(const QRect& screen, const QRect& workArea, const QRect& restored) const
{
    switch (layout) {
    case Layout::Maximized:
        return workArea;
    case Layout::Restored:
        return restored;
    case Layout::FullScreen:
        return screen;
    }
    return restored;
}

LayoutStep nextLayout(const LayoutState& state, LayoutEvent event)
{
    switch (event) {
    case LayoutEvent::MaximizeButton:
        return {withoutMinimizeMark(maximized(state)), true};
    case LayoutEvent::RestoreButton:
        return {withoutMinimizeMark(restored(state)), true};
    case LayoutEvent::MinimizeButton: {
        LayoutState marked = state;
        marked.minimizedByButton = true;
        return {marked, false};
    }
    case LayoutEvent::FullScreenButton:
        return {withoutMinimizeMark(enteredFullScreen(state)), true};
    case LayoutEvent::FullScreenKey:
        // Unlike the button, the key keeps the minimise mark.
        return {state.fullScreen ? leftFullScreen(state) : enteredFullScreen(state), true};
    case LayoutEvent::PageFullScreen:
        return {enteredFullScreen(state), true};
    case LayoutEvent::BandDoubleClick:
        // Neither reads nor changes the full-screen mark, nor the minimise mark.
        return {state.zoomed() ? restored(state) : maximized(state), true};
    case LayoutEvent::Cancel:
        if (!state.fullScreen)
            return {state, false};
        return {leftFullScreen(state), true};
    case LayoutEvent::TaskBarRestore:
        // The window manager brings the window back where it likes; the
        // work area is applied again, and the mark stays.
        if (!state.maximized)
            return {state, false};
        return {maximized(state), true};
    case LayoutEvent::BossKey:
        // Without the mark the boss key only hides and shows the window.
        if (!state.minimizedByButton)
            return {state, false};
        return {withoutMinimizeMark(state.maximized ? maximized(state) : restored(state)), true};
    }
    return {state, false};
}

} // namespace launcher

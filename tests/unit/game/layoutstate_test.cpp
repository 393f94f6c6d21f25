// The game window's layouts and what moves between them, without a window.
#include "game/layoutstate.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace launcher;
using Button = TitleBand::Button;
using Event = LayoutEvent;

namespace launcher {

void PrintTo(const LayoutState& state, std::ostream* out)
{
    static const char* const kLayouts[] = {"Maximized", "Restored", "FullScreen"};
    *out << kLayouts[static_cast<int>(state.layout)] << (state.fullScreen ? " fullScreen" : "")
         << (state.maximized ? " maximized" : "")
         << (state.minimizedByButton ? " minimizedByButton" : "");
}

} // namespace launcher

namespace {

// The states the window reaches: {layout, fullScreen, maximized, minimizedByButton}.
constexpr LayoutState kMaximized{Layout::Maximized, false, true, false};
constexpr LayoutState kRestored{Layout::Restored, false, false, false};
constexpr LayoutState kFullFromMaximized{Layout::FullScreen, true, true, false};
constexpr LayoutState kFullFromRestored{Layout::FullScreen, true, false, false};
// A double-click in full screen changes the layout and keeps the mark.
constexpr LayoutState kFullKeptRestored{Layout::Restored, true, false, false};
constexpr LayoutState kFullKeptMaximized{Layout::Maximized, true, true, false};

constexpr LayoutState marked(LayoutState state)
{
    state.minimizedByButton = true;
    return state;
}

struct StepCase
{
    std::string name;
    LayoutState from;
    Event event;
    LayoutState to;
    bool applies;
};

void PrintTo(const StepCase& stepCase, std::ostream* out)
{
    *out << stepCase.name;
}

class LayoutStepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(LayoutStepTest, EventMovesToTheNextState)
{
    const StepCase& stepCase = GetParam();
    const LayoutStep step = nextLayout(stepCase.from, stepCase.event);
    EXPECT_EQ(step.state, stepCase.to);
    EXPECT_EQ(step.applies, stepCase.applies);
}

INSTANTIATE_TEST_SUITE_P(
    Transitions, LayoutStepTest,
    ::testing::Values(
        // Maximised and restored, both ways.
        StepCase{"RestoreButton", kMaximized, Event::RestoreButton, kRestored, true},
        StepCase{"DoubleClickRestores", kMaximized, Event::BandDoubleClick, kRestored, true},
        StepCase{"MaximizeButton", kRestored, Event::MaximizeButton, kMaximized, true},
        StepCase{"DoubleClickMaximizes", kRestored, Event::BandDoubleClick, kMaximized, true},
        // Into full screen, which remembers where it came from.
        StepCase{"FullScreenButtonFromMaximized", kMaximized, Event::FullScreenButton,
                 kFullFromMaximized, true},
        StepCase{"FullScreenButtonFromRestored", kRestored, Event::FullScreenButton,
                 kFullFromRestored, true},
        StepCase{"FullScreenKeyFromMaximized", kMaximized, Event::FullScreenKey, kFullFromMaximized,
                 true},
        StepCase{"FullScreenKeyFromRestored", kRestored, Event::FullScreenKey, kFullFromRestored,
                 true},
        // Out of full screen always to the work area.
        StepCase{"FullScreenKeyLeavesToMaximized", kFullFromRestored, Event::FullScreenKey,
                 kMaximized, true},
        StepCase{"CancelLeavesToMaximized", kFullFromRestored, Event::Cancel, kMaximized, true},
        StepCase{"CancelOutsideFullScreenDoesNothing", kRestored, Event::Cancel, kRestored, false},
        // The minimise button's mark: set by it, cleared by the buttons and
        // the boss key, kept by the key, the double-click and the task bar.
        StepCase{"MinimizeButtonMarksOnly", kRestored, Event::MinimizeButton, marked(kRestored),
                 false},
        StepCase{"MaximizeButtonClearsTheMark", marked(kRestored), Event::MaximizeButton,
                 kMaximized, true},
        StepCase{"RestoreButtonClearsTheMark", marked(kMaximized), Event::RestoreButton, kRestored,
                 true},
        StepCase{"FullScreenButtonClearsTheMark", marked(kMaximized), Event::FullScreenButton,
                 kFullFromMaximized, true},
        StepCase{"FullScreenKeyKeepsTheMark", marked(kMaximized), Event::FullScreenKey,
                 marked(kFullFromMaximized), true},
        StepCase{"FullScreenKeyBackKeepsTheMark", marked(kFullFromMaximized), Event::FullScreenKey,
                 marked(kMaximized), true},
        StepCase{"DoubleClickKeepsTheMark", marked(kMaximized), Event::BandDoubleClick,
                 marked(kRestored), true},
        // Back from the task bar the work area is applied again, when it is
        // the layout to come back to.
        StepCase{"TaskBarRestoreRefitsMaximized", marked(kMaximized), Event::TaskBarRestore,
                 marked(kMaximized), true},
        StepCase{"TaskBarRestoreLeavesRestored", marked(kRestored), Event::TaskBarRestore,
                 marked(kRestored), false},
        StepCase{"TaskBarRestoreInFullScreenFromRestored", kFullFromRestored, Event::TaskBarRestore,
                 kFullFromRestored, false},
        StepCase{"TaskBarRestoreInFullScreenFromMaximized", marked(kFullFromMaximized),
                 Event::TaskBarRestore, marked(kFullKeptMaximized), true},
        // The boss key lays the window out again only after the minimise button.
        StepCase{"BossKeyWithoutTheMarkOnlyHidesOrShows", kMaximized, Event::BossKey, kMaximized,
                 false},
        StepCase{"BossKeyAfterMinimizeMaximized", marked(kMaximized), Event::BossKey, kMaximized,
                 true},
        StepCase{"BossKeyAfterMinimizeRestored", marked(kRestored), Event::BossKey, kRestored,
                 true},
        StepCase{"BossKeyInFullScreenKeepsItsMark", marked(kFullFromRestored), Event::BossKey,
                 kFullKeptRestored, true},
        // The double-click in full screen takes the zoomed branch and keeps
        // the full-screen mark; the key or a cancel leaves it.
        StepCase{"DoubleClickInFullScreenRestores", kFullFromMaximized, Event::BandDoubleClick,
                 kFullKeptRestored, true},
        StepCase{"SecondDoubleClickInFullScreenMaximizes", kFullKeptRestored,
                 Event::BandDoubleClick, kFullKeptMaximized, true},
        StepCase{"MaximizeButtonKeepsTheFullScreenMark", kFullKeptRestored, Event::MaximizeButton,
                 kFullKeptMaximized, true},
        StepCase{"FullScreenKeyAfterDoubleClickLeaves", kFullKeptRestored, Event::FullScreenKey,
                 kMaximized, true},
        StepCase{"CancelAfterDoubleClickLeaves", kFullKeptMaximized, Event::Cancel, kMaximized,
                 true},
        // A page's element full screen enters like the key, and never leaves.
        StepCase{"PageFullScreenFromMaximized", marked(kMaximized), Event::PageFullScreen,
                 marked(kFullFromMaximized), true},
        StepCase{"PageFullScreenFromRestored", kRestored, Event::PageFullScreen, kFullFromRestored,
                 true},
        StepCase{"PageFullScreenAfterDoubleClickEnters", kFullKeptRestored, Event::PageFullScreen,
                 kFullFromRestored, true},
        StepCase{"PageFullScreenInFullScreenStays", kFullFromMaximized, Event::PageFullScreen,
                 kFullFromMaximized, true}),
    testsupport::CaseName{});

struct LookCase
{
    std::string name;
    LayoutState state;
    std::vector<Button> buttons; // the visible ones
    bool band;
    bool coversBand;
    bool dragged;
    bool keepsMovedPlace;
    Layout geometry;
    bool windowManagerFullScreen;
};

void PrintTo(const LookCase& lookCase, std::ostream* out)
{
    *out << lookCase.name;
}

class LayoutLookTest : public ::testing::TestWithParam<LookCase>
{
};

std::vector<Button> allBut(Button hidden)
{
    std::vector<Button> buttons;
    for (Button which : TitleBand::kButtons) {
        if (which != hidden)
            buttons.push_back(which);
    }
    return buttons;
}

TEST_P(LayoutLookTest, StateGivesTheWindowsLook)
{
    const LookCase& lookCase = GetParam();
    const LayoutState& state = lookCase.state;
    for (Button which : TitleBand::kButtons) {
        SCOPED_TRACE(static_cast<int>(which));
        const bool expected = std::find(lookCase.buttons.begin(), lookCase.buttons.end(), which) !=
                              lookCase.buttons.end();
        EXPECT_EQ(state.showsButton(which), expected);
    }
    EXPECT_EQ(state.drawsBand(), lookCase.band);
    EXPECT_EQ(state.coversBand(), lookCase.coversBand);
    EXPECT_EQ(!state.zoomed(), lookCase.dragged);
    EXPECT_EQ(state.keepsMovedPlace(), lookCase.keepsMovedPlace);
    EXPECT_EQ(state.isWindowManagerFullScreen(), lookCase.windowManagerFullScreen);

    const QRect screen(0, 0, 1920, 1080);
    const QRect workArea(0, 0, 1920, 1040);
    const QRect restored(460, 190, 1000, 700);
    const QRect expected = lookCase.geometry == Layout::Maximized  ? workArea
                           : lookCase.geometry == Layout::Restored ? restored
                                                                   : screen;
    EXPECT_EQ(state.geometry(screen, workArea, restored), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, LayoutLookTest,
    ::testing::Values(LookCase{"Maximized", kMaximized, allBut(Button::Maximize), true, false,
                               false, false, Layout::Maximized, false},
                      LookCase{"Restored", kRestored, allBut(Button::Restore), true, false, true,
                               true, Layout::Restored, false},
                      LookCase{"FullScreen",
                               kFullFromRestored,
                               {},
                               false,
                               true,
                               false,
                               false,
                               Layout::FullScreen,
                               true},
                      // Only the maximise button shows; the window is dragged, but a move
                      // does not become the restored place.
                      LookCase{"FullScreenKeptRestored",
                               kFullKeptRestored,
                               {Button::Maximize},
                               false,
                               false,
                               true,
                               false,
                               Layout::Restored,
                               false},
                      LookCase{"FullScreenKeptMaximized",
                               kFullKeptMaximized,
                               {Button::Restore},
                               false,
                               false,
                               false,
                               false,
                               Layout::Maximized,
                               false},
                      // The minimise mark changes nothing the player sees.
                      LookCase{"MarkedRestored", marked(kRestored), allBut(Button::Restore), true,
                               false, true, true, Layout::Restored, false}),
    testsupport::CaseName{});

// Every state that any events reach from the first one holds the rules the
// window relies on.
TEST(LayoutState, EveryReachableStateIsConsistent)
{
    const std::array kEvents = {Event::MaximizeButton, Event::RestoreButton,
                                Event::MinimizeButton, Event::FullScreenButton,
                                Event::FullScreenKey,  Event::BandDoubleClick,
                                Event::Cancel,         Event::TaskBarRestore,
                                Event::BossKey,        Event::PageFullScreen};
    const auto key = [](const LayoutState& s) {
        return static_cast<int>(s.layout) * 8 + (s.fullScreen ? 4 : 0) + (s.maximized ? 2 : 0) +
               (s.minimizedByButton ? 1 : 0);
    };
    std::vector<LayoutState> pending{LayoutState{}};
    std::set<int> seen{key(LayoutState{})};
    while (!pending.empty()) {
        const LayoutState state = pending.back();
        pending.pop_back();
        SCOPED_TRACE(::testing::PrintToString(state));
        // Full screen always carries its mark, and outside it the layout to
        // come back to is the one shown.
        if (state.layout == Layout::FullScreen)
            EXPECT_TRUE(state.fullScreen);
        else
            EXPECT_EQ(state.maximized, state.layout == Layout::Maximized);
        // Exactly one of maximise and restore shows, except in full screen.
        EXPECT_EQ(state.showsButton(Button::Maximize) + state.showsButton(Button::Restore),
                  state.layout == Layout::FullScreen ? 0 : 1);
        for (Event event : kEvents) {
            const LayoutState next = nextLayout(state, event).state;
            if (seen.insert(key(next)).second)
                pending.push_back(next);
        }
    }
    // Three layouts, two of them also with the full-screen mark kept, each
    // with and without the minimise mark; full screen from either layout.
    EXPECT_EQ(seen.size(), 12u);
}

} // namespace

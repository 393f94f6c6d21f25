#include "platform/linux/keyrepeatfilter.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace launcher;

namespace {

struct KeyEvent
{
    bool press;
    quint32 time;
};

struct RepeatCase
{
    std::string name;
    std::vector<KeyEvent> events;
    int playerPresses;
};

void PrintTo(const RepeatCase& repeatCase, std::ostream* out)
{
    *out << repeatCase.name;
}

constexpr quint32 kNearWrap = 0xffffffffU - 5;

class KeyRepeatFilterTest : public ::testing::TestWithParam<RepeatCase>
{
};

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyRepeatFilterTest,
    ::testing::Values(
        RepeatCase{"OnePress", {{true, 100}, {false, 180}}, 1},
        // Clients with detectable auto-repeat: presses only.
        RepeatCase{"PressesWhileDown", {{true, 100}, {true, 760}, {true, 800}, {false, 830}}, 1},
        // Other clients: a release and a press at the same time.
        RepeatCase{
            "ReleasePressPairs",
            {{true, 100}, {false, 760}, {true, 760}, {false, 800}, {true, 800}, {false, 830}},
            1},
        RepeatCase{"TwoPlayerPresses", {{true, 100}, {false, 180}, {true, 300}, {false, 380}}, 2},
        RepeatCase{"QuickSecondPress", {{true, 100}, {false, 150}, {true, 190}, {false, 240}}, 2},
        RepeatCase{
            "RepeatAcrossClockWrap", {{true, kNearWrap}, {false, 3}, {true, 3}, {false, 40}}, 1},
        RepeatCase{"PressAcrossClockWrap", {{true, kNearWrap}, {false, 1}, {true, 90}}, 2},
        // The release never came (its grab ended while the key was down).
        RepeatCase{"LostRelease", {{true, 100}, {true, 60000}}, 2}),
    testsupport::CaseName{});

TEST_P(KeyRepeatFilterTest, CountsOnlyThePlayersPresses)
{
    KeyRepeatFilter filter;
    int presses = 0;
    for (const KeyEvent& event : GetParam().events) {
        if (!event.press)
            filter.release(70, event.time);
        else if (filter.press(70, event.time))
            ++presses;
    }
    EXPECT_EQ(presses, GetParam().playerPresses);
}

TEST(KeyRepeatFilter, KeysAreIndependentAndForgettingClearsOne)
{
    KeyRepeatFilter filter;
    EXPECT_TRUE(filter.press(70, 100));
    EXPECT_TRUE(filter.press(71, 110));
    EXPECT_FALSE(filter.press(70, 140));
    filter.forget(70);
    EXPECT_TRUE(filter.press(70, 150));
    EXPECT_FALSE(filter.press(71, 160));
}

} // namespace

// The band's button table against the committed pictures and itself.
#include "game/bandbuttons.h"

#include "widgets/imageresources.h"

#include <QImage>
#include <QRect>
#include <QSet>

#include <gtest/gtest.h>

using namespace launcher;

namespace {

QRect placeIn(const BandButtonEntry& entry, int bandWidth)
{
    return {bandWidth - entry.fromRight, 0, entry.width, entry.height};
}

} // namespace

// The image button draws its pictures unscaled: a picture of another size
// than its place is cut off or leaves a gap.
TEST(BandButtons, EveryPictureExistsAndIsAsBigAsItsButton)
{
    for (const BandButtonEntry& entry : kBandButtons) {
        for (const int id : {entry.pictures.normal, entry.pictures.hover, entry.pictures.pressed}) {
            SCOPED_TRACE(id);
            const QImage picture = loadPngImage(id);
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), QSize(entry.width, entry.height));
        }
    }
}

TEST(BandButtons, NoPictureServesTwoStatesOrTwoButtons)
{
    QSet<int> seen{images::kBandLeft, images::kBandMiddle, images::kBandRight};
    for (const BandButtonEntry& entry : kBandButtons) {
        for (const int id : {entry.pictures.normal, entry.pictures.hover, entry.pictures.pressed}) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(seen.contains(id));
            seen.insert(id);
        }
    }
}

// Maximise and restore take turns at one place; every other pair would
// cover one another.
TEST(BandButtons, OnlyMaximizeAndRestoreShareAPlace)
{
    const int bandWidth = 1000;
    for (const BandButtonEntry& a : kBandButtons) {
        SCOPED_TRACE(static_cast<int>(a.button));
        const QRect place = placeIn(a, bandWidth);
        EXPECT_LE(place.right(), bandWidth - 1);
        for (const BandButtonEntry& b : kBandButtons) {
            if (a.button == b.button)
                continue;
            SCOPED_TRACE(static_cast<int>(b.button));
            const bool shared =
                (a.button == BandButton::Maximize && b.button == BandButton::Restore) ||
                (a.button == BandButton::Restore && b.button == BandButton::Maximize);
            if (shared)
                EXPECT_EQ(place, placeIn(b, bandWidth));
            else
                EXPECT_FALSE(place.intersects(placeIn(b, bandWidth)));
        }
    }
}

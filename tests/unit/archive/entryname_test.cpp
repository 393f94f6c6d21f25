#include "login/archive/entryname.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace launcher;

struct CleanCase
{
    const char16_t* stored;
    const char16_t* cleaned;
};

class CleanEntryNameTest : public ::testing::TestWithParam<CleanCase>
{
};

TEST_P(CleanEntryNameTest, StripsDrivesLeadingSeparatorsAndClimbs)
{
    EXPECT_EQ(CleanEntryName(QString::fromUtf16(GetParam().stored)),
              QString::fromUtf16(GetParam().cleaned));
}

INSTANTIATE_TEST_SUITE_P(
    Names, CleanEntryNameTest,
    ::testing::Values(CleanCase{u"C:\\dir\\a.txt", u"dir\\a.txt"},
                      CleanCase{u"/x/y.txt", u"x/y.txt"}, CleanCase{u"a/../b.txt", u"b.txt"},
                      CleanCase{u"x\\..\\..\\y",
                                u"..\\y"}, // a ".." without a separator before it stays
                      CleanCase{u"\\\\server\\share\\f", u"server\\share\\f"},
                      CleanCase{u"C:/../../etc/passwd", u"etc/passwd"},
                      CleanCase{u"a\\../b/..\\c", u"c"}, // "\../" first, then "/..\"
                      CleanCase{u"d:e:f.txt", u"f.txt"}, // drive letters one after another
                      CleanCase{u"../up.txt", u"../up.txt"}, CleanCase{u"plain.txt", u"plain.txt"},
                      CleanCase{u"", u""}));

TEST(DestinationNames, AbsoluteFormsAndEscapesAreRecognised)
{
    EXPECT_TRUE(IsAbsoluteDestination(QStringLiteral("/etc/x")));
    EXPECT_TRUE(IsAbsoluteDestination(QStringLiteral("\\x")));
    EXPECT_TRUE(IsAbsoluteDestination(QStringLiteral("C:x")));
    EXPECT_FALSE(IsAbsoluteDestination(QStringLiteral("res/x")));

    const QString base = QStringLiteral("/home/p/res/");
    EXPECT_TRUE(StaysInside(base, QStringLiteral("a.txt")));
    EXPECT_TRUE(StaysInside(base, QStringLiteral("sub\\..\\a.txt")));
    EXPECT_FALSE(StaysInside(base, QStringLiteral("../a.txt")));
    EXPECT_FALSE(StaysInside(base, QStringLiteral("..\\a.txt")));
    EXPECT_FALSE(StaysInside(base, QStringLiteral("sub/../../a.txt")));
    EXPECT_FALSE(StaysInside(base, QStringLiteral("..")));
    EXPECT_FALSE(StaysInside(base, QStringLiteral(".")));
    EXPECT_FALSE(StaysInside(QStringLiteral("/home/p/res"), QStringLiteral("../resx/a")));
}

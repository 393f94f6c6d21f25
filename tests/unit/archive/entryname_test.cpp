#include "archive/entryname.h"

#include "support/casename.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace launcher;

// stored is the name as written in the archive and cleaned the expected result; both are UTF-16
// literals, so they convert without any encoding step.
struct CleanCase
{
    const char* name;
    const char16_t* stored;
    const char16_t* cleaned;
};

void PrintTo(const CleanCase& c, std::ostream* os)
{
    *os << c.name << ": \"" << QString::fromUtf16(c.stored).toStdString() << "\" -> \""
        << QString::fromUtf16(c.cleaned).toStdString() << '"';
}

class CleanEntryNameTest : public ::testing::TestWithParam<CleanCase>
{
};

TEST_P(CleanEntryNameTest, StripsDrivesLeadingSeparatorsAndClimbs)
{
    EXPECT_EQ(cleanEntryName(QString::fromUtf16(GetParam().stored)),
              QString::fromUtf16(GetParam().cleaned));
}

INSTANTIATE_TEST_SUITE_P(
    Names, CleanEntryNameTest,
    ::testing::Values(CleanCase{"DriveLetter", u"C:\\dir\\a.txt", u"dir\\a.txt"},
                      CleanCase{"LeadingSlash", u"/x/y.txt", u"x/y.txt"},
                      CleanCase{"ClimbInside", u"a/../b.txt", u"b.txt"},
                      // A ".." without a separator before it stays.
                      CleanCase{"ClimbAboveRoot", u"x\\..\\..\\y", u"..\\y"},
                      CleanCase{"UncServer", u"\\\\server\\share\\f", u"server\\share\\f"},
                      CleanCase{"DriveThenClimbs", u"C:/../../etc/passwd", u"etc/passwd"},
                      // "\../" first, then "/..\".
                      CleanCase{"MixedSeparatorClimbs", u"a\\../b/..\\c", u"c"},
                      CleanCase{"DriveLettersInARow", u"d:e:f.txt", u"f.txt"},
                      CleanCase{"LeadingClimbStays", u"../up.txt", u"../up.txt"},
                      CleanCase{"PlainName", u"plain.txt", u"plain.txt"},
                      CleanCase{"Empty", u"", u""}),
    testsupport::CaseName());

TEST(DestinationNames, AbsoluteFormsAndEscapesAreRecognised)
{
    EXPECT_TRUE(isAbsoluteDestination(QStringLiteral("/etc/x")));
    EXPECT_TRUE(isAbsoluteDestination(QStringLiteral("\\x")));
    EXPECT_TRUE(isAbsoluteDestination(QStringLiteral("C:x")));
    EXPECT_FALSE(isAbsoluteDestination(QStringLiteral("res/x")));

    // The base ends in a separator; relative names with either separator are judged by where they
    // resolve, so "sub\..\a.txt" stays inside.
    const QString base = QStringLiteral("/home/p/res/");
    EXPECT_TRUE(staysInside(base, QStringLiteral("a.txt")));
    EXPECT_TRUE(staysInside(base, QStringLiteral("sub\\..\\a.txt")));
    EXPECT_FALSE(staysInside(base, QStringLiteral("../a.txt")));
    EXPECT_FALSE(staysInside(base, QStringLiteral("..\\a.txt")));
    EXPECT_FALSE(staysInside(base, QStringLiteral("sub/../../a.txt")));
    // "." and ".." name the base itself or its parent, not a file inside it, so both are rejected.
    EXPECT_FALSE(staysInside(base, QStringLiteral("..")));
    EXPECT_FALSE(staysInside(base, QStringLiteral(".")));
    // Without a trailing separator, "../resx/a" resolves to "/home/p/resx/a", whose text still
    // begins with the base; it must be rejected all the same.
    EXPECT_FALSE(staysInside(QStringLiteral("/home/p/res"), QStringLiteral("../resx/a")));
}

// The name a page's download is saved under: made safe, then made unique.
#include "browser/downloadname.h"

#include "support/casename.h"
#include "support/qtprinters.h"

#include <QSet>

#include <gtest/gtest.h>

#include <string>

using namespace launcher;

namespace {

struct NameCase
{
    std::string name;
    QString given;
    QString expected;
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.name << ": \"" << c.given.toStdString() << "\"";
}

class SafeNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(SafeNameTest, StaysInsideTheFolder)
{
    const NameCase& c = GetParam();
    const QString safe = DownloadName::safe(c.given);
    EXPECT_EQ(safe, c.expected);
    EXPECT_FALSE(safe.contains(u'/'));
    EXPECT_FALSE(safe.startsWith(u'.'));
}

INSTANTIATE_TEST_SUITE_P(
    Names, SafeNameTest,
    ::testing::Values(
        NameCase{"Plain", QStringLiteral("client.zip"), QStringLiteral("client.zip")},
        NameCase{"Unicode", QStringLiteral(u"客户端 v2.exe"), QStringLiteral(u"客户端 v2.exe")},
        NameCase{"ParentFolder", QStringLiteral("../../.bashrc"), QStringLiteral("_.._.bashrc")},
        NameCase{"AbsolutePath", QStringLiteral("/etc/passwd"), QStringLiteral("_etc_passwd")},
        NameCase{"Backslashes", QStringLiteral("..\\win\\x.exe"), QStringLiteral("_win_x.exe")},
        NameCase{"HiddenFile", QStringLiteral(".profile"), QStringLiteral("profile")},
        NameCase{"LeadingBlanksAndDots", QStringLiteral("  . .x.zip "), QStringLiteral("x.zip")},
        NameCase{"ControlCharacters", QStringLiteral("a\nb\tc\x01.zip"),
                 QStringLiteral("a_b_c_.zip")},
        NameCase{"Empty", QString(), QStringLiteral("download")},
        NameCase{"OnlyDots", QStringLiteral(".."), QStringLiteral("download")},
        NameCase{"OnlyBlanks", QStringLiteral("   "), QStringLiteral("download")},
        NameCase{"TooLongKeepsItsExtension", QString(300, u'a') + QStringLiteral(".zip"),
                 QString(236, u'a') + QStringLiteral(".zip")},
        NameCase{"TooLongCountsBytes", QString(200, QChar(0x5BA2)) + QStringLiteral(".exe"),
                 QString(78, QChar(0x5BA2)) + QStringLiteral(".exe")}),
    testsupport::CaseName{});

class UniqueNameTest : public ::testing::TestWithParam<NameCase>
{
};

// Taken: the name given and its first two numbers, in every form below.
TEST_P(UniqueNameTest, AddsTheFirstFreeNumber)
{
    const NameCase& c = GetParam();
    const QSet<QString> taken = {
        QStringLiteral("client.zip"),     QStringLiteral("client (1).zip"),
        QStringLiteral("client (2).zip"), QStringLiteral("README"),
        QStringLiteral("patch.tar.gz"),   QStringLiteral("patch (1).tar.gz"),
        QStringLiteral("setup (1).exe"),
    };
    EXPECT_EQ(DownloadName::unique(c.given, [&](const QString& n) { return taken.contains(n); }),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, UniqueNameTest,
    ::testing::Values(
        NameCase{"FreeStaysAsItIs", QStringLiteral("new.zip"), QStringLiteral("new.zip")},
        NameCase{"NumberBeforeTheExtension", QStringLiteral("client.zip"),
                 QStringLiteral("client (3).zip")},
        NameCase{"WithoutExtension", QStringLiteral("README"), QStringLiteral("README (1)")},
        NameCase{"TarballExtension", QStringLiteral("patch.tar.gz"),
                 QStringLiteral("patch (2).tar.gz")},
        NameCase{"OnlyTheNumberedOneTakenIsFree", QStringLiteral("setup.exe"),
                 QStringLiteral("setup.exe")}),
    testsupport::CaseName{});

} // namespace

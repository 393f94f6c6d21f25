// What the log shows of page-given text and of addresses: one line however
// the page breaks it, at most kLoggedTextLimit characters of it, and
// addresses without the parts that carry session tickets.
#include "base/loggedtext.h"

#include "support/casename.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <string>

using namespace launcher;

namespace {

const QString kCut = QStringLiteral("… (");

struct TextCase
{
    std::string name;
    QString given;
    QString expected;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoggedTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(LoggedTextTest, IsOneLineOfBoundedLength)
{
    const TextCase& c = GetParam();
    const QString shown = loggedText(c.given);
    EXPECT_EQ(shown, c.expected);
    EXPECT_FALSE(shown.contains(u'\n') || shown.contains(u'\r'));
}

const QString kFull(kLoggedTextLimit, u'x');
// An emoji is two UTF-16 units: one placed across the limit.
const QString kAcrossTheLimit =
    QString(kLoggedTextLimit - 1, u'x') + QStringLiteral(u"😀") + QStringLiteral("tail");

INSTANTIATE_TEST_SUITE_P(
    Texts, LoggedTextTest,
    ::testing::Values(
        TextCase{"Plain", QStringLiteral(u"/news 新闻"), QStringLiteral(u"/news 新闻")},
        TextCase{"Empty", QString(), QString()},
        TextCase{"LineBreaksShownAsEscapes", QStringLiteral("a\nb\r\nc"),
                 QStringLiteral("a\\nb\\r\\nc")},
        TextCase{"OtherControlsShownAsEscapes", QStringLiteral("a\x1b[31mb\x7f"),
                 QStringLiteral("a\\x1b[31mb\\x7f")},
        TextCase{"TabKept", QStringLiteral("a\tb"), QStringLiteral("a\tb")},
        TextCase{"PlaceholdersKept", QStringLiteral("%1 %2"), QStringLiteral("%1 %2")},
        TextCase{"AtTheLimitWhole", kFull, kFull},
        TextCase{"OverTheLimitCutWithItsLength", kFull + QStringLiteral("yz"),
                 kFull + kCut + QStringLiteral("2050 characters)")},
        TextCase{"NoHalfEscapeAtTheCut", QString(kLoggedTextLimit - 1, u'x') + QStringLiteral("\n"),
                 QString(kLoggedTextLimit - 1, u'x') + kCut + QStringLiteral("2048 characters)")},
        TextCase{"NoHalfCharacterAtTheCut", kAcrossTheLimit,
                 QString(kLoggedTextLimit - 1, u'x') + kCut + QStringLiteral("2053 characters)")},
        TextCase{"CutTextWithPlaceholders", QStringLiteral("%1") + kFull,
                 QStringLiteral("%1") + QString(kLoggedTextLimit - 2, u'x') + kCut +
                     QStringLiteral("2050 characters)")}),
    testsupport::CaseName());

struct UrlCase
{
    std::string name;
    QString given;
    QString expected;
};

void PrintTo(const UrlCase& c, std::ostream* out)
{
    *out << c.name << ": " << c.given.toStdString();
}

class LoggedUrlTest : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(LoggedUrlTest, KeepsNoTicket)
{
    const UrlCase& c = GetParam();
    const QString shown = loggedUrl(QUrl(c.given));
    EXPECT_EQ(shown, c.expected);
    EXPECT_FALSE(shown.contains(QStringLiteral("SECRET"))) << shown.toStdString();
}

const QString kLongPath = QStringLiteral("https://t.example/") + QString(3000, u'p');

INSTANTIATE_TEST_SUITE_P(
    Urls, LoggedUrlTest,
    ::testing::Values(
        UrlCase{"PlainAddress", QStringLiteral("http://127.0.0.1:47800/serverlist.php"),
                QStringLiteral("http://127.0.0.1:47800/serverlist.php")},
        UrlCase{"QueryDropped", QStringLiteral("https://t.example/play?ticket=SECRET&s=1"),
                QStringLiteral("https://t.example/play?…")},
        UrlCase{"FragmentDropped", QStringLiteral("https://t.example/s7#SECRET"),
                QStringLiteral("https://t.example/s7#…")},
        UrlCase{"QueryAndFragmentDropped", QStringLiteral("https://t.example/a?SECRET#SECRET"),
                QStringLiteral("https://t.example/a?…#…")},
        UrlCase{"EmptyQueryMarked", QStringLiteral("https://t.example/a?"),
                QStringLiteral("https://t.example/a?…")},
        UrlCase{"UserAndPasswordDropped", QStringLiteral("https://me:SECRET@t.example/a"),
                QStringLiteral("https://t.example/a")},
        UrlCase{"OtherSchemeQueryDropped", QStringLiteral("mailto:a@t.example?body=SECRET"),
                QStringLiteral("mailto:a@t.example?…")},
        UrlCase{"DataAddressKindAndSize", QStringLiteral("data:text/plain,SECRET"),
                QStringLiteral("data:text/plain,… (22 characters)")},
        UrlCase{"DataAddressWithoutComma", QStringLiteral("data:SECRET"),
                QStringLiteral("… (11 characters)")},
        UrlCase{"LongAddressCut", kLongPath,
                kLongPath.left(kLoggedTextLimit) + kCut + QStringLiteral("3018 characters)")},
        UrlCase{"Empty", QString(), QString()}),
    testsupport::CaseName());

} // namespace

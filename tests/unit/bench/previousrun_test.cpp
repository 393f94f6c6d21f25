#include "previousrun.h"

#include "support/casename.h"
#include "support/filebytes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct ReadCase
{
    std::string name;
    std::optional<QByteArray> file; // nothing: no file at all
    std::optional<double> p3;       // the ratio read for "P3-chromium"
    std::optional<double> p5;       // the ratio read for "P5-find"
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class PreviousRunReadTest : public ::testing::TestWithParam<ReadCase>
{
protected:
    QTemporaryDir m_dir{QDir::homePath() + QStringLiteral("/previous-XXXXXX")};
};

const ReadCase kReadCases[] = {
    {"NoFile", std::nullopt, std::nullopt, std::nullopt},
    {"EmptyFile", QByteArray(), std::nullopt, std::nullopt},
    {"TwoRatios", "P3-chromium\t0.960\nP5-find\t5.585\n", 0.96, 5.585},
    {"HeaderAndBlankLines", "# written by a run\n\nP3-chromium\t0.9\n\n", 0.9, std::nullopt},
    {"LastLineWithoutNewline", "P5-find\t1.5", std::nullopt, 1.5},
    {"WindowsLineEnds", "P3-chromium\t0.9\r\nP5-find\t1.2\r\n", 0.9, 1.2},
    {"NotANumber", "P3-chromium\tn/a\nP5-find\t1.2\n", std::nullopt, 1.2},
    {"BlankInsteadOfTab", "P3-chromium 0.9\nP5-find\t1.2\n", std::nullopt, 1.2},
    {"ThreeFields", "P3-chromium\t0.9\t1\nP5-find\t1.2\n", std::nullopt, 1.2},
    {"NameMissing", "\t0.9\nP5-find\t1.2\n", std::nullopt, 1.2},
    {"LaterLineWins", "P5-find\t1.2\nP5-find\t1.4\n", std::nullopt, 1.4},
};

TEST_P(PreviousRunReadTest, ReadsOnlyWellFormedRatios)
{
    const ReadCase& c = GetParam();
    ASSERT_TRUE(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("last-run.tsv"));
    if (c.file) {
        ASSERT_TRUE(testsupport::writeFileBytes(path, *c.file));
    }
    const PreviousRun previous(path);
    EXPECT_EQ(previous.ratio(QStringLiteral("P3-chromium")), c.p3);
    EXPECT_EQ(previous.ratio(QStringLiteral("P5-find")), c.p5);
    EXPECT_EQ(previous.ratioText(QStringLiteral("P3-chromium")).toStdString(),
              c.p3 ? QString::number(*c.p3, 'f', 2).toStdString() : std::string("n/a"));
}

INSTANTIATE_TEST_SUITE_P(Files, PreviousRunReadTest, ::testing::ValuesIn(kReadCases),
                         testsupport::CaseName());

TEST(PreviousRunTest, UpdateReplacesMeasuredRatiosAndKeepsTheOthers)
{
    const QTemporaryDir dir(QDir::homePath() + QStringLiteral("/previous-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("last-run.tsv"));
    ASSERT_TRUE(testsupport::writeFileBytes(
        path, "P3-chromium\t0.960\nrealgames-three-fps\t0.970\nP5-find\t5.585\n"));

    ASSERT_TRUE(PreviousRun(path).update(
        {{QStringLiteral("P3-chromium"), 0.8126}, {QStringLiteral("P3-bare"), 1.04}}));

    const PreviousRun next(path);
    EXPECT_EQ(next.ratio(QStringLiteral("P3-chromium")), 0.813);
    EXPECT_EQ(next.ratio(QStringLiteral("P3-bare")), 1.04);
    EXPECT_EQ(next.ratio(QStringLiteral("realgames-three-fps")), 0.97);
    EXPECT_EQ(next.ratio(QStringLiteral("P5-find")), 5.585);
    EXPECT_EQ(next.ratioText(QStringLiteral("P3-chromium")), QStringLiteral("0.81"));
    EXPECT_EQ(next.ratioText(QStringLiteral("P4-curl")), QStringLiteral("n/a"));
}

TEST(PreviousRunTest, UpdateWritesAFirstFileAndFailsWhereNoneCanBe)
{
    const QTemporaryDir dir(QDir::homePath() + QStringLiteral("/previous-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("last-run.tsv"));
    ASSERT_TRUE(PreviousRun(path).update({{QStringLiteral("P1-later-bare"), 1.451}}));
    EXPECT_EQ(PreviousRun(path).ratio(QStringLiteral("P1-later-bare")), 1.451);

    const QString nowhere = dir.filePath(QStringLiteral("missing/last-run.tsv"));
    EXPECT_FALSE(PreviousRun(nowhere).update({{QStringLiteral("P1-later-bare"), 1.0}}));
    EXPECT_FALSE(QFile::exists(nowhere));
}

} // namespace

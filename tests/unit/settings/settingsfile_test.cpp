#include "settings/settingsfile.h"

#include "base/fileutils.h"
#include "base/paths.h"
#include "support/casename.h"
#include "support/filebytes.h"
#include "support/launcherprofile.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace launcher;
using testsupport::kDefaultSettings;

namespace {

class SettingsFileTest : public ::testing::Test
{
protected:
    QString write(const QByteArray& bytes)
    {
        EXPECT_TRUE(testsupport::writeFileBytes(m_path, bytes));
        return m_path;
    }
    QByteArray bytes() const { return testsupport::readFileBytes(m_path); }

    QString m_path =
        testsupport::makeTemporaryFolder(QStringLiteral("ini")) + QStringLiteral("/systemset.ini");
    SettingsFile m_file{m_path};
};

} // namespace

TEST(SettingsDefault, TheDefaultFileIs137Bytes)
{
    EXPECT_EQ(kDefaultSettings.size(), 137);
}

TEST_F(SettingsFileTest, ReadsValuesOrTheFallback)
{
    EXPECT_EQ(m_file.read(QStringLiteral("Setting"), QStringLiteral("start"), QStringLiteral("-1")),
              QStringLiteral("-1")); // no file
    write(kDefaultSettings);
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Setting", "screentoggle", "F10"},
        {"setting", "FULLSCREEN", "F11"},
        {"Setting", "screenshots", "Ctrl+Shift+A"},
        {"Info", "code", ""},
        {"Info", "rem", "1"},
        {"Setting", "start", "<fallback>"},
        {"Nope", "rem", "<fallback>"},
        {"Info", "soundoff", "<fallback>"}, // keys belong to their own section
    };
    for (const auto& [section, key, expected] : cases)
        EXPECT_EQ(m_file.read(QString::fromUtf8(section), QString::fromUtf8(key),
                              QStringLiteral("<fallback>")),
                  QString::fromUtf8(expected))
            << section << "/" << key;
}

TEST_F(SettingsFileTest, AddingTheMarkerAppendsOneLineAndKeepsEveryOtherByte)
{
    write(kDefaultSettings);
    ASSERT_TRUE(
        m_file.write(QStringLiteral("Setting"), QStringLiteral("start"), QStringLiteral("1001")));
    EXPECT_EQ(bytes(), kDefaultSettings + "start=1001\r\n");
    ASSERT_TRUE(
        m_file.write(QStringLiteral("Setting"), QStringLiteral("start"), QStringLiteral("7")));
    EXPECT_EQ(bytes(), kDefaultSettings + "start=7\r\n");
}

TEST_F(SettingsFileTest, KeysGoToTheEndOfTheirSectionAndNewSectionsToTheEnd)
{
    write("; comment\n[info]\r\ncode=x\r\n\r\n[Setting]\r\nfullscreen = F9\r\n");
    ASSERT_TRUE(m_file.write(QStringLiteral("Info"), QStringLiteral("pwd"), QStringLiteral("1")));
    ASSERT_TRUE(m_file.write(QStringLiteral("SETTING"), QStringLiteral("FullScreen"),
                             QStringLiteral("F8")));
    ASSERT_TRUE(m_file.write(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(bytes(), QByteArray("; comment\n[info]\r\ncode=x\r\npwd=1\r\n\r\n[Setting]\r\n"
                                  "FullScreen=F8\r\n[New]\r\nk=v\r\n"));
}

TEST_F(SettingsFileTest, CreatesAMissingFileAndEndsAnUnfinishedLastLine)
{
    ASSERT_TRUE(
        m_file.write(QStringLiteral("Setting"), QStringLiteral("start"), QStringLiteral("1001")));
    EXPECT_EQ(bytes(), QByteArray("[Setting]\r\nstart=1001\r\n"));
    write("[Setting]\r\na=1");
    ASSERT_TRUE(m_file.write(QStringLiteral("Setting"), QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_EQ(bytes(), QByteArray("[Setting]\r\na=1\r\nb=2\r\n"));
}

TEST_F(SettingsFileTest, LongValuesAreCutAndUtf8RoundTrips)
{
    write("[Info]\r\ncode=" + QByteArray(300, 'x') + "\r\n");
    EXPECT_EQ(m_file.read(QStringLiteral("Info"), QStringLiteral("code"), QString()),
              QString(259, u'x'));
    ASSERT_TRUE(
        m_file.write(QStringLiteral("Info"), QStringLiteral("name"), QStringLiteral("玩家")));
    EXPECT_EQ(m_file.read(QStringLiteral("Info"), QStringLiteral("name"), QString()),
              QStringLiteral("玩家"));
}

TEST_F(SettingsFileTest, BadInputIsRefusedAndTheFileIsLeftAlone)
{
    write(kDefaultSettings);
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Setting", "start", "1\r\n[Evil]"},
        {"Set]ting", "start", "1"},
        {"Setting", "a=b", "1"},
        {"", "start", "1"},
        {"Setting", "", "1"},
        {"Setting", "st\nart", "1"},
    };
    for (const auto& [section, key, value] : cases)
        EXPECT_FALSE(m_file.write(QString::fromUtf8(section), QString::fromUtf8(key),
                                  QString::fromUtf8(value)))
            << section << "/" << key;
    EXPECT_EQ(bytes(), kDefaultSettings);

    const SettingsFile nowhere(QStringLiteral("/nonexistent-folder/x.ini"));
    EXPECT_FALSE(
        nowhere.write(QStringLiteral("Setting"), QStringLiteral("start"), QStringLiteral("1")));
}

TEST(FirstRunMarker, OnlyALeadingIntegerOf1001CountsAsDone)
{
    const std::pair<const char*, bool> cases[] = {
        {"1001", true},  {"001001", true}, {"  1001", true}, {"1001abc", true}, {"1000", false},
        {"1002", false}, {"", false},      {"abc", false},   {"-1", false},
    };
    for (const auto& [text, done] : cases)
        EXPECT_EQ(leadingInteger(QString::fromUtf8(text)) == 1001, done) << text;
}

TEST(SettingsLocation, TheProductFileLivesInTheResourceFolder)
{
    QDir().mkpath(installDir() + QStringLiteral("res"));
    EXPECT_EQ(readSetting(QStringLiteral("setting"), QStringLiteral("Start"), QStringLiteral("-1")),
              QStringLiteral("-1"));
    ASSERT_TRUE(
        writeSetting(QStringLiteral("Setting"), QStringLiteral("start"), QStringLiteral("1001")));
    EXPECT_TRUE(QFile::exists(installDir() + QStringLiteral("res/systemset.ini")));
    EXPECT_EQ(readSetting(QStringLiteral("setting"), QStringLiteral("Start"), QStringLiteral("-1")),
              QStringLiteral("1001"));
}

namespace {

// A write taken from the fuzzing corpus: section NUL key NUL value NUL the
// file before the write.
struct CorpusWrite
{
    const char* name;
    const char* file; // in tests/fuzz/corpus/ini
    bool refused;
};

void PrintTo(const CorpusWrite& c, std::ostream* os)
{
    *os << c.file;
}

class SettingsNames : public ::testing::TestWithParam<CorpusWrite>
{
protected:
    void SetUp() override
    {
        const QByteArray input = testsupport::readFileBytes(
            QStringLiteral(LAUNCHER_SOURCE_DIR "/tests/fuzz/corpus/ini/") +
            QString::fromUtf8(GetParam().file));
        const QList<QByteArray> parts = input.split('\0');
        ASSERT_GE(parts.size(), 4) << "corpus file not found or malformed";
        m_section = QString::fromUtf8(parts[0]);
        m_key = QString::fromUtf8(parts[1]);
        m_value = QString::fromUtf8(parts[2]);
        m_before = input.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3);
        ASSERT_TRUE(testsupport::writeFileBytes(m_path, m_before));
    }
    QByteArray bytes() const { return testsupport::readFileBytes(m_path); }

    QString m_path = testsupport::makeTemporaryFolder(QStringLiteral("names")) +
                     QStringLiteral("/systemset.ini");
    SettingsFile m_file{m_path};
    QString m_section, m_key, m_value;
    QByteArray m_before;
};

} // namespace

// A name either reads back after its write or is refused with the file as
// it was; a second write of the same key never adds a line.
TEST_P(SettingsNames, RoundTripOrRefusalWithTheFileUntouched)
{
    const bool written = m_file.write(m_section, m_key, m_value).ok();
    EXPECT_EQ(written, !GetParam().refused);
    if (!written) {
        EXPECT_EQ(bytes(), m_before);
        return;
    }
    // Values come back trimmed, as the profile functions give them.
    EXPECT_EQ(m_file.read(m_section, m_key, QStringLiteral("<fallback>")), m_value.trimmed());
    const QByteArray once = bytes();
    ASSERT_TRUE(m_file.write(m_section, m_key, m_value));
    EXPECT_EQ(bytes(), once);
}

INSTANTIATE_TEST_SUITE_P(
    FromTheFuzzingCorpus, SettingsNames,
    ::testing::Values(CorpusWrite{"SectionTrailingBlank", "section-trailing-blank", true},
                      CorpusWrite{"SectionLeadingBlank", "section-leading-blank", true},
                      CorpusWrite{"KeyTrailingBlank", "key-trailing-blank", true},
                      CorpusWrite{"KeyLeadingBlank", "key-leading-blank", true},
                      CorpusWrite{"KeyOpeningASection", "key-opens-section", true},
                      CorpusWrite{"KeyWithLineBreak", "key-line-break", true},
                      CorpusWrite{"KeyWithEquals", "key-equals", true},
                      CorpusWrite{"SectionWithCloseBracket", "section-close-bracket", true},
                      CorpusWrite{"ValueWithBlanks", "value-blanks", false},
                      CorpusWrite{"BracketsInsideNames", "section-open-bracket", false}),
    testsupport::CaseName());

TEST_F(SettingsFileTest, ANameUtf8CannotHoldIsRefused)
{
    write(kDefaultSettings);
    const QString loneSurrogate(QChar(0xD800));
    EXPECT_FALSE(m_file.write(QStringLiteral("Setting"), loneSurrogate, QStringLiteral("1")));
    EXPECT_FALSE(m_file.write(loneSurrogate, QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_EQ(bytes(), kDefaultSettings);
}

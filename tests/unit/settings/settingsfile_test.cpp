#include "settings/settingsfile.h"

#include "base/fileutils.h"
#include "base/paths.h"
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
        EXPECT_TRUE(testsupport::WriteFileBytes(m_path, bytes));
        return m_path;
    }
    QByteArray bytes() const { return testsupport::ReadFileBytes(m_path); }

    QString m_path =
        testsupport::MakeTemporaryFolder(QStringLiteral("ini")) + QStringLiteral("/systemset.ini");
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

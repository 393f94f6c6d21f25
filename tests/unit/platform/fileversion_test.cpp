#include "platform/versionnote.h"

#include "support/filebytes.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace launcher;
using testsupport::runCommand;

namespace {

QString writeFile(const QString& path, const QByteArray& bytes)
{
    EXPECT_TRUE(testsupport::writeFileBytes(path, bytes)) << path.toStdString();
    return path;
}

QByteArray head(const QString& path, qint64 n)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.read(n);
}

const QString kNoVersion = QStringLiteral("None VerSion Supprot");

// The package metadata that readelf prints as text ("Packaging Metadata: {...}").
QJsonObject readelfMetadata(const QString& path)
{
    const auto readelf = runCommand(QStringLiteral("readelf"), {QStringLiteral("-n"), path});
    EXPECT_EQ(readelf.exitCode, 0) << readelf.output.toStdString();
    const QString label = QStringLiteral("Packaging Metadata: ");
    for (const QString& line : readelf.output.split(u'\n')) {
        const qsizetype at = line.indexOf(label);
        if (at >= 0)
            return QJsonDocument::fromJson(line.mid(at + label.size()).trimmed().toUtf8()).object();
    }
    ADD_FAILURE() << "no package metadata note in:\n" << readelf.output.toStdString();
    return {};
}

QString stamp(const QString& copy, const QString& version)
{
    const auto stamped = runCommand(QStringLiteral(STAMP_VERSION_EXE),
                                    {QStringLiteral(LAUNCHER_EXE), copy, version});
    return stamped.exitCode == 0 ? QString() : stamped.output;
}

} // namespace

TEST(FileVersion, ReadsTheNoteOfTheBuiltLauncherLikeReadelfDoes)
{
    const QString exe = QStringLiteral(LAUNCHER_EXE);
    EXPECT_EQ(fileVersionText(exe), QStringLiteral("1.0.0.0"));
    const QJsonObject metadata = readelfMetadata(exe);
    EXPECT_EQ(metadata.value(QStringLiteral("version")).toString(), QStringLiteral("1.0.0.0"));
    EXPECT_EQ(metadata.value(QStringLiteral("name")).toString(), QFileInfo(exe).fileName());
    EXPECT_FALSE(metadata.value(QStringLiteral("type")).toString().isEmpty());
}

TEST(FileVersion, OtherFilesHaveNoVersionAndMissingOnesHaveNoText)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("version"));
    const QString exe = QStringLiteral(LAUNCHER_EXE);
    const std::pair<QString, QString> cases[] = {
        {dir + QStringLiteral("/missing"), QString()},
        {QString(), QString()},
        {dir, kNoVersion},
        {writeFile(dir + QStringLiteral("/text"), "just text\n"), kNoVersion},
        {writeFile(dir + QStringLiteral("/empty"), ""), kNoVersion},
        {writeFile(dir + QStringLiteral("/truncated-elf"), head(exe, 200)), kNoVersion},
        {QStringLiteral("/bin/true"), kNoVersion},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(fileVersionText(path), expected) << path.toStdString();
}

TEST(FileVersion, AStampedCopyCarriesItsNewVersionForUsAndForReadelf)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("stamp"));
    // A quote must come back as written, not break the note's JSON.
    for (const QString& version : {QStringLiteral("1.0.0.10"), QStringLiteral("2.0 \"beta\"")}) {
        SCOPED_TRACE(version.toStdString());
        const QString copy = dir + QStringLiteral("/launcher-copy");
        ASSERT_EQ(stamp(copy, version), QString());
        EXPECT_EQ(fileVersionText(copy), version);
        const QJsonObject metadata = readelfMetadata(copy);
        EXPECT_EQ(metadata.value(QStringLiteral("version")).toString(), version);
        EXPECT_EQ(metadata.value(QStringLiteral("name")),
                  readelfMetadata(QStringLiteral(LAUNCHER_EXE)).value(QStringLiteral("name")));
        EXPECT_TRUE(QFileInfo(copy).isExecutable());
    }
}

TEST(FileVersion, AVersionThatDoesNotFitTheNoteIsRefusedAndWritesNothing)
{
    const QString copy =
        testsupport::makeTemporaryFolder(QStringLiteral("stamp-long")) + QStringLiteral("/copy");
    const QString output = stamp(copy, QString(120, u'9'));
    EXPECT_TRUE(output.contains(QStringLiteral("no version note that fits")))
        << output.toStdString();
    EXPECT_FALSE(QFile::exists(copy));
}

// The Debian package of this build as a player's machine takes it.
#include "support/launcherprofile.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <iostream>

using testsupport::runCommand;

namespace {

const QString kExecutable = QStringLiteral("/usr/games/" PACKAGE_NAME);
const QString kMenuEntry = QStringLiteral("/usr/share/applications/" DESKTOP_ID);
const QString kDocFolder = QStringLiteral("/usr/share/doc/" PACKAGE_NAME "/");
const QString kIcon = QStringLiteral("/usr/share/icons/hicolor/256x256/apps/" ICON_NAME ".png");

QString packageFile()
{
    const QStringList found =
        QDir(QStringLiteral(PACKAGE_DIR)).entryList({QStringLiteral("*.deb")}, QDir::Files);
    return found.size() == 1 ? QStringLiteral(PACKAGE_DIR "/") + found.first() : QString();
}

testsupport::ProcessResult dpkgDeb(const QStringList& arguments)
{
    return runCommand(QStringLiteral("dpkg-deb"), arguments + QStringList{packageFile()});
}

// The regular files the package holds, by path, with their mode and owner
// as dpkg-deb lists them ("-rwxr-xr-x root/root").
QMap<QString, QString> packagedFiles()
{
    QMap<QString, QString> files;
    const QString listing = dpkgDeb({QStringLiteral("--contents")}).output;
    for (const QString& line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() >= 6 && fields[0].startsWith(u'-'))
            files.insert(fields.last().mid(1), fields[0] + u' ' + fields[1]);
    }
    return files;
}

QString entryValue(const QString& entryText, const QString& key)
{
    const QRegularExpression line(QStringLiteral("^") + key + QStringLiteral("=(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(entryText).captured(1);
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class PackageE2e : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(packageFile().isEmpty()) << "no single package in " PACKAGE_DIR;
    }

    // The package's files unpacked into a folder of their own.
    QString extract() const
    {
        QString root = testsupport::makeTemporaryFolder(QStringLiteral("package-root"));
        const testsupport::ProcessResult result =
            runCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), packageFile(), root});
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
        return root;
    }
};

} // namespace

TEST_F(PackageE2e, HoldsTheLauncherItsMenuEntryIconAndDebianDocumentsOnly)
{
    const QMap<QString, QString> files = packagedFiles();
    const QMap<QString, QString> expected{
        {kExecutable, QStringLiteral("-rwxr-xr-x root/root")},
        {kMenuEntry, QStringLiteral("-rw-r--r-- root/root")},
        {kIcon, QStringLiteral("-rw-r--r-- root/root")},
        {kDocFolder + QStringLiteral("copyright"), QStringLiteral("-rw-r--r-- root/root")},
        {kDocFolder + QStringLiteral("changelog.gz"), QStringLiteral("-rw-r--r-- root/root")},
        {QStringLiteral("/usr/share/man/man6/" PACKAGE_NAME ".6.gz"),
         QStringLiteral("-rw-r--r-- root/root")},
    };
    EXPECT_EQ(files, expected);
}

TEST_F(PackageE2e, ControlFieldsNameTheLibrariesTheLauncherLinks)
{
    const auto field = [](const QString& name) {
        return runCommand(QStringLiteral("dpkg-deb"),
                          {QStringLiteral("--field"), packageFile(), name})
            .output.trimmed();
    };
    EXPECT_EQ(field(QStringLiteral("Package")), QStringLiteral(PACKAGE_NAME));
    EXPECT_EQ(field(QStringLiteral("Section")), QStringLiteral("games"));
    // Computed by dpkg-shlibdeps from what the executable links.
    const QString depends = field(QStringLiteral("Depends"));
    for (const char* library : {"libqt6webenginewidgets6", "libqt6webenginecore6", "libqt6widgets6",
                                "libqt6network6", "libssl3", "libminizip1", "libxcb1", "libc6"}) {
        EXPECT_TRUE(depends.contains(QString::fromLatin1(library)))
            << library << " missing in: " << depends.toStdString();
    }
}

TEST_F(PackageE2e, MenuEntryIsValidAndStartsThePackagedLauncher)
{
    const QString root = extract();
    const QString entryPath = root + kMenuEntry;
    const testsupport::ProcessResult valid =
        runCommand(QStringLiteral("desktop-file-validate"), {entryPath});
    EXPECT_EQ(valid.exitCode, 0);
    EXPECT_TRUE(valid.output.trimmed().isEmpty()) << valid.output.toStdString();

    const QString entry = readText(entryPath);
    EXPECT_EQ(entryValue(entry, QStringLiteral("Exec")), kExecutable + QStringLiteral(" 1"));
    EXPECT_EQ(entryValue(entry, QStringLiteral("Icon")), QStringLiteral(ICON_NAME));
    EXPECT_TRUE(entryValue(entry, QStringLiteral("Categories")).contains(QStringLiteral("Game;")));
}

TEST_F(PackageE2e, LintianFindsNoErrorsOrWarnings)
{
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        GTEST_SKIP() << "lintian is not installed";
    const testsupport::ProcessResult result = runCommand(
        QStringLiteral("lintian"),
        {QStringLiteral("--tag-display-limit"), QStringLiteral("0"), packageFile()}, 240000);
    ASSERT_TRUE(result.finished);
    // Notes of lesser weight are printed for the reader.
    std::cout << result.output.toStdString();
    const QStringList findings =
        result.output.split(u'\n').filter(QRegularExpression(QStringLiteral("^[EW]: ")));
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// The packaged launcher is only the first step: its first start installs
// the launcher per user, and the user's menu entry then has the packaged
// entry's desktop-file ID, so the menu shows one entry, the user's own.
TEST_F(PackageE2e, FirstStartOfThePackagedLauncherInstallsItPerUser)
{
    const QString root = extract();
    const testsupport::LauncherProfile profile;
    const testsupport::ProcessResult run = profile.runUntilInstalled(root + kExecutable);
    ASSERT_TRUE(run.finished) << run.output.toStdString();

    EXPECT_EQ(testsupport::md5SumOf(profile.installedExe()),
              testsupport::md5SumOf(root + kExecutable));
    const QString userEntry = readText(profile.gameEntry());
    EXPECT_TRUE(entryValue(userEntry, QStringLiteral("Exec")).contains(profile.installedExe()))
        << userEntry.toStdString();
    const QString applications = profile.dataDir() + QStringLiteral("/applications/");
    QString userId = profile.gameEntry().mid(applications.size());
    userId.replace(u'/', u'-');
    EXPECT_EQ(userId, QStringLiteral(DESKTOP_ID));
    EXPECT_TRUE(QFileInfo::exists(profile.productIcon()));
}

// The Debian package of this build as a player's machine takes it.
#include "support/launcherprofile.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <iostream>

using testsupport::runCommand;

namespace {

const QString kExecutable = QStringLiteral("/usr/games/" PACKAGE_NAME);
const QString kMenuEntry = QStringLiteral("/usr/share/applications/" DESKTOP_ID);
const QString kDocFolder = QStringLiteral("/usr/share/doc/" PACKAGE_NAME "/");
const QString kIcon = QStringLiteral("/usr/share/icons/hicolor/256x256/apps/" ICON_NAME ".png");
const QString kMetainfo = QStringLiteral("/usr/share/metainfo/" METAINFO_FILE);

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

// One element of an XML file that holds text: its name, attributes and text.
struct XmlElement
{
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
};

// Every element in document order, for checks of what a reader sees after
// the escapes are undone. A file that is no well-formed XML gives none.
QList<XmlElement> xmlElements(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader reader(&file);
    QList<XmlElement> done;
    QList<XmlElement> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            open.append({reader.name().toString(), reader.attributes(), {}});
        else if (reader.isCharacters() && !open.isEmpty())
            open.last().text += reader.text();
        else if (reader.isEndElement() && !open.isEmpty())
            done.append(open.takeLast());
    }
    if (reader.hasError())
        return {};
    for (XmlElement& element : done)
        element.text = element.text.trimmed();
    return done;
}

QStringList texts(const QList<XmlElement>& elements, const QString& name)
{
    QStringList found;
    for (const XmlElement& element : elements) {
        if (element.name == name)
            found.append(element.text);
    }
    return found;
}

// appstreamcli as a software centre's build runs it, offline: passes
// without errors or warnings (notes of lesser weight are allowed).
void expectValidMetainfo(const QString& path)
{
    const testsupport::ProcessResult result =
        runCommand(QStringLiteral("appstreamcli"),
                   {QStringLiteral("validate"), QStringLiteral("--no-net"), path});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains(
        QRegularExpression(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption)))
        << result.output.toStdString();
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

TEST_F(PackageE2e, HoldsTheLauncherItsMenuEntryIconMetadataAndDebianDocumentsOnly)
{
    const QMap<QString, QString> files = packagedFiles();
    const QMap<QString, QString> expected{
        {kExecutable, QStringLiteral("-rwxr-xr-x root/root")},
        {kMenuEntry, QStringLiteral("-rw-r--r-- root/root")},
        {kIcon, QStringLiteral("-rw-r--r-- root/root")},
        {kMetainfo, QStringLiteral("-rw-r--r-- root/root")},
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
    // Its action, which runs the packaged launcher with the toggle switch.
    EXPECT_EQ(entryValue(entry, QStringLiteral("Actions")), QStringLiteral("toggle;"));
    const QString action = entry.section(QStringLiteral("\n[Desktop Action toggle]\n"), 1);
    EXPECT_EQ(entryValue(action, QStringLiteral("Name")), QStringLiteral("隐藏/显示"));
    EXPECT_EQ(entryValue(action, QStringLiteral("Exec")),
              kExecutable + QStringLiteral(" --toggle"));
}

// Software centres list the game from this file and start it through the
// menu entry it names.
TEST_F(PackageE2e, MetainfoIsValidAndNamesTheMenuEntryAndThisRelease)
{
    const QString root = extract();
    const QString path = root + kMetainfo;
    expectValidMetainfo(path);

    const QList<XmlElement> elements = xmlElements(path);
    ASSERT_FALSE(elements.isEmpty()) << "no well-formed XML in " << path.toStdString();
    EXPECT_EQ(elements.last().name, QStringLiteral("component"));
    EXPECT_EQ(elements.last().attributes.value(QStringLiteral("type")),
              QStringLiteral("desktop-application"));
    EXPECT_EQ(texts(elements, QStringLiteral("id")), QStringList{QStringLiteral(APPSTREAM_ID)});
    EXPECT_EQ(texts(elements, QStringLiteral("launchable")),
              QStringList{QStringLiteral(DESKTOP_ID)});
    EXPECT_EQ(texts(elements, QStringLiteral("name")), QStringList{QStringLiteral(GAME_NAME)});
    EXPECT_EQ(texts(elements, QStringLiteral("binary")), QStringList{QStringLiteral(PACKAGE_NAME)});
    // The licence that the copyright file names for the program.
    EXPECT_EQ(texts(elements, QStringLiteral("project_license")),
              QStringList{QStringLiteral("LicenseRef-proprietary")});
    EXPECT_TRUE(readText(root + kDocFolder + QStringLiteral("copyright"))
                    .contains(QStringLiteral("\nFiles: *\nCopyright: ")));
    bool release = false;
    for (const XmlElement& element : elements) {
        if (element.name == QStringLiteral("release")) {
            release = true;
            EXPECT_EQ(element.attributes.value(QStringLiteral("version")),
                      QStringLiteral(PACKAGE_VERSION));
        }
    }
    EXPECT_TRUE(release);
    // This build names no place that publishes screenshots.
    EXPECT_TRUE(texts(elements, QStringLiteral("image")).isEmpty());
}

// A platform's own names, addresses and rating, as docs/rebranding.md has
// them passed; names are written as text, never as markup.
TEST(Metainfo, ARebrandedFileIsValidAndListsTheScreenshotsWhereThePlatformPublishesThem)
{
    const QString out =
        testsupport::makeTemporaryFolder(QStringLiteral("metainfo")) + QStringLiteral("/m.xml");
    const QString game = QStringLiteral("Q&A <游戏>");
    const QString desktopId = QStringLiteral("Plat-Q&A <游戏>-Q&A <游戏>.desktop");
    const QString homepage = QStringLiteral("https://games.example.org/q?a=1&b=2");
    const QString shots = QStringLiteral("https://games.example.org/shots");
    const testsupport::ProcessResult written = runCommand(
        QStringLiteral(CMAKE_EXE),
        {QStringLiteral("-DOUT=") + out, QStringLiteral("-DLAUNCHER_APPSTREAM_ID=org.example.qa"),
         QStringLiteral("-DLAUNCHER_DESKTOP_ID=") + desktopId,
         QStringLiteral("-DLAUNCHER_GAME_NAME=") + game,
         QStringLiteral("-DLAUNCHER_PLATFORM_NAME=Plat \"One\""),
         QStringLiteral("-DLAUNCHER_EXECUTABLE_NAME=qa-launcher"),
         QStringLiteral("-DLAUNCHER_VERSION=2.0.1.7"),
         QStringLiteral("-DLAUNCHER_PACKAGE_DAY=2026-01-31"),
         QStringLiteral("-DLAUNCHER_RELEASE_NOTE=Fixes <many> things"),
         QStringLiteral("-DLAUNCHER_HOMEPAGE_URL=") + homepage,
         QStringLiteral("-DLAUNCHER_SCREENSHOTS_URL=") + shots,
         QStringLiteral("-DLAUNCHER_CONTENT_RATING=social-chat=intense;violence-cartoon=mild"),
         QStringLiteral("-P"), QStringLiteral(WRITE_METAINFO_SCRIPT)});
    ASSERT_EQ(written.exitCode, 0) << written.output.toStdString();
    expectValidMetainfo(out);

    const QList<XmlElement> elements = xmlElements(out);
    ASSERT_FALSE(elements.isEmpty());
    EXPECT_EQ(texts(elements, QStringLiteral("name")), QStringList{game});
    EXPECT_EQ(texts(elements, QStringLiteral("developer_name")),
              QStringList{QStringLiteral("Plat \"One\"")});
    EXPECT_EQ(texts(elements, QStringLiteral("launchable")), QStringList{desktopId});
    EXPECT_EQ(texts(elements, QStringLiteral("url")), QStringList{homepage});
    EXPECT_TRUE(
        texts(elements, QStringLiteral("p")).contains(QStringLiteral("Fixes <many> things")));
    // Every screenshot is a picture of docs/images, published under shots.
    const QStringList images = texts(elements, QStringLiteral("image"));
    EXPECT_EQ(images.size(), 3);
    for (const QString& image : images) {
        SCOPED_TRACE(image.toStdString());
        ASSERT_TRUE(image.startsWith(shots + u'/'));
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(LAUNCHER_SOURCE_DIR "/docs/images/") +
                                      image.mid(shots.size() + 1)));
    }
    QStringList rating;
    for (const XmlElement& element : elements) {
        if (element.name == QStringLiteral("content_attribute"))
            rating.append(element.attributes.value(QStringLiteral("id")) + u'=' + element.text);
    }
    EXPECT_EQ(rating, (QStringList{QStringLiteral("social-chat=intense"),
                                   QStringLiteral("violence-cartoon=mild")}));
}

// Values that would give a file no software centre reads stop the build.
TEST(Metainfo, OptionsThatMakeNoValidFileAreRefused)
{
    const QString out =
        testsupport::makeTemporaryFolder(QStringLiteral("metainfo")) + QStringLiteral("/m.xml");
    struct Case
    {
        const char* name;
        QString option;
    } cases[] = {
        {"id without a domain", QStringLiteral("-DLAUNCHER_APPSTREAM_ID=quorvel")},
        {"rating value", QStringLiteral("-DLAUNCHER_CONTENT_RATING=violence-cartoon=lots")},
        {"rating without value", QStringLiteral("-DLAUNCHER_CONTENT_RATING=social-chat")},
        {"screenshot address", QStringLiteral("-DLAUNCHER_SCREENSHOTS_URL=ftp://example.org/s")},
        {"homepage with a blank", QStringLiteral("-DLAUNCHER_HOMEPAGE_URL=https://a b.org")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(out);
        const testsupport::ProcessResult written =
            runCommand(QStringLiteral(CMAKE_EXE),
                       {QStringLiteral("-DOUT=") + out,
                        QStringLiteral("-DLAUNCHER_APPSTREAM_ID=org.example.qa"), c.option,
                        QStringLiteral("-P"), QStringLiteral(WRITE_METAINFO_SCRIPT)});
        EXPECT_NE(written.exitCode, 0);
        EXPECT_TRUE(written.output.contains(c.option.section(u'=', 0, 0).mid(2)))
            << written.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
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

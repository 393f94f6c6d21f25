// The first-run installation with the real launcher in a temporary HOME.
#include "support/launcherprofile.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString kLauncher = QStringLiteral(LAUNCHER_EXE);
const QByteArray kMarker = "start=1001\r\n";

QString embeddedIconMd5()
{
    const ProcessResult r =
        runCommand(QStringLiteral("bash"),
                   {QStringLiteral("-c"), QStringLiteral("unzip -p \"$0\" uninstall.ico | md5sum"),
                    QStringLiteral(LAUNCHER_SOURCE_DIR "/res/zip/269.zip")});
    return r.output.section(u' ', 0, 0);
}

// The value of one key of a desktop entry.
QString entryValue(const QString& path, const QString& key)
{
    const QRegularExpression line(QStringLiteral("^") + key + QStringLiteral("=(.*)$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(readFileBytes(path)));
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<missing>");
}

bool isExecutable(const QString& path)
{
    return QFileInfo(path).permissions() & QFile::ExeOwner;
}

class FirstRun : public ::testing::Test
{
protected:
    void start(const QString& executable = kLauncher)
    {
        // The normal run goes on to the login page; what these tests look at
        // is done once the installation is up to date.
        const ProcessResult result = m_profile.runUntilInstalled(executable);
        m_output = result.output;
        ASSERT_TRUE(result.finished) << m_output.toStdString();
    }

    QString stamp(const QString& version, const QString& where)
    {
        QDir().mkpath(QFileInfo(where).absolutePath());
        const ProcessResult r =
            runCommand(QStringLiteral(STAMP_VERSION_EXE), {kLauncher, where, version});
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        return where;
    }

    LauncherProfile m_profile;
    QString m_output;
};

} // namespace

TEST_F(FirstRun, AFreshProfileGetsFoldersDefaultFilesEntriesAndTheExecutable)
{
    start();
    EXPECT_EQ(readFileBytes(m_profile.settingsFile()), kDefaultSettings + kMarker);
    EXPECT_EQ(md5SumOf(m_profile.resDir() + QStringLiteral("/uninstall.ico")), embeddedIconMd5());
    EXPECT_EQ(md5SumOf(m_profile.installedExe()), md5SumOf(kLauncher));
    EXPECT_TRUE(isExecutable(m_profile.installedExe()));

    const QString quotedExe = u'"' + m_profile.installedExe() + u'"';
    // The game entries name the product icon, which lies in the user's icon
    // theme, and the windows' class.
    EXPECT_EQ(readFileBytes(m_profile.productIcon()),
              readFileBytes(QStringLiteral(LAUNCHER_SOURCE_DIR "/res/images/icon/273.png")));
    const QString icon = QStringLiteral("tivrun-qnbx");
    const QString windowClass = QFileInfo(kLauncher).fileName();
    // Both game entries offer the toggle; the uninstall entry offers nothing.
    const QString toggle =
        QStringLiteral("toggle\t隐藏/显示\t") + quotedExe + QStringLiteral(" --toggle\n");
    struct Expected
    {
        QString path, name, exec, icon, windowClass, categories, actions;
    } entries[] = {
        {m_profile.desktopEntry(), QStringLiteral("Tesmora《Quorvel》"),
         quotedExe + QStringLiteral(" 1"), icon, windowClass, QStringLiteral("Game;"), toggle},
        {m_profile.gameEntry(), QStringLiteral("Quorvel"), quotedExe + QStringLiteral(" 1"), icon,
         windowClass, QStringLiteral("Game;"), toggle},
        {m_profile.uninstallEntry(), QStringLiteral("卸载-Quorvel"),
         quotedExe + QStringLiteral(" -u"), m_profile.resDir() + QStringLiteral("/uninstall.ico"),
         QStringLiteral("<missing>"), QStringLiteral("<missing>"), QString()},
    };
    for (const Expected& e : entries) {
        SCOPED_TRACE(e.path.toStdString());
        EXPECT_EQ(entryValue(e.path, QStringLiteral("Name")), e.name);
        EXPECT_EQ(entryValue(e.path, QStringLiteral("Exec")), e.exec);
        EXPECT_EQ(entryValue(e.path, QStringLiteral("Icon")), e.icon);
        EXPECT_EQ(entryValue(e.path, QStringLiteral("StartupWMClass")), e.windowClass);
        EXPECT_EQ(entryValue(e.path, QStringLiteral("Categories")), e.categories);
        EXPECT_EQ(entryValue(e.path, QStringLiteral("Type")), QStringLiteral("Application"));
        EXPECT_TRUE(isExecutable(e.path));
        const ProcessResult valid = runCommand(QStringLiteral("desktop-file-validate"), {e.path});
        EXPECT_EQ(valid.exitCode, 0);
        EXPECT_EQ(valid.output, QString());
        // The desktop's list of the entry's actions: "<id>\t<name>\t<exec>".
        const ProcessResult actions = runCommand(QStringLiteral(DESKTOP_ACTION_EXE), {e.path});
        EXPECT_EQ(actions.exitCode, 0);
        EXPECT_EQ(actions.output, e.actions);
    }
    // The start menu holds exactly the two entries.
    EXPECT_EQ(
        QDir(m_profile.startMenuFolder()).entryList(QDir::Files),
        (QStringList{QStringLiteral("Quorvel.desktop"), QStringLiteral("卸载-Quorvel.desktop")}));
}

TEST_F(FirstRun, EntriesStartTheInstalledExecutableWithExactlyTheirArguments)
{
    start();
    // A probe in the launcher's place records the command line it is given.
    ASSERT_TRUE(QFile::remove(m_profile.installedExe()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ARGV_PROBE_EXE), m_profile.installedExe()));
    const QString out = m_profile.home() + QStringLiteral("/argv.txt");
    QStringList env = m_profile.environment();
    env << QStringLiteral("ARGV_PROBE_OUT=") + out;
    // Desktop actions are started the way GNOME starts them, through GLib.
    const QString toggle = QStringLiteral("toggle");
    struct Case
    {
        QString entry, action, arguments;
    } cases[] = {{m_profile.desktopEntry(), {}, QStringLiteral("1")},
                 {m_profile.gameEntry(), {}, QStringLiteral("1")},
                 {m_profile.uninstallEntry(), {}, QStringLiteral("-u")},
                 {m_profile.desktopEntry(), toggle, QStringLiteral("--toggle")},
                 {m_profile.gameEntry(), toggle, QStringLiteral("--toggle")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.entry + u' ' + c.action).toStdString());
        QFile::remove(out);
        QProcess starter;
        starter.setEnvironment(env);
        if (c.action.isEmpty())
            starter.start(QStringLiteral("gio"), {QStringLiteral("launch"), c.entry});
        else
            starter.start(QStringLiteral(DESKTOP_ACTION_EXE), {c.entry, c.action});
        ASSERT_TRUE(starter.waitForFinished(30000));
        EXPECT_EQ(starter.exitCode(), 0) << starter.readAllStandardError().toStdString();
        EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(out); }));
        EXPECT_EQ(QString::fromUtf8(readFileBytes(out)),
                  m_profile.installedExe() + u' ' + c.arguments);
    }
}

TEST_F(FirstRun, ASecondStartExtractsNothingKeepsTheDesktopEntryAndRewritesTheMenu)
{
    start();
    const QByteArray gameEntry = readFileBytes(m_profile.gameEntry());
    const QByteArray userEntry = readFileBytes(m_profile.desktopEntry()) + "Comment=my own note\n";
    ASSERT_TRUE(writeFileBytes(m_profile.desktopEntry(), userEntry));
    ASSERT_TRUE(writeFileBytes(m_profile.gameEntry(), "broken"));
    ASSERT_TRUE(
        writeFileBytes(m_profile.resDir() + QStringLiteral("/uninstall.ico"), "changed by hand"));
    const QDateTime installedAt = QFileInfo(m_profile.installedExe()).lastModified();
    const QByteArray userSettings = kDefaultSettings + kMarker + "extra=1\r\n";
    ASSERT_TRUE(writeFileBytes(m_profile.settingsFile(), userSettings));

    start();
    EXPECT_EQ(readFileBytes(m_profile.resDir() + QStringLiteral("/uninstall.ico")),
              QByteArray("changed by hand"));
    EXPECT_EQ(readFileBytes(m_profile.settingsFile()), userSettings);
    EXPECT_EQ(readFileBytes(m_profile.desktopEntry()), userEntry);
    EXPECT_EQ(readFileBytes(m_profile.gameEntry()), gameEntry);
    EXPECT_EQ(QFileInfo(m_profile.installedExe()).lastModified(),
              installedAt); // same version: no copy

    // A desktop entry the player deleted comes back.
    ASSERT_TRUE(QFile::remove(m_profile.desktopEntry()));
    start();
    EXPECT_NE(readFileBytes(m_profile.desktopEntry()), QByteArray());
    EXPECT_NE(readFileBytes(m_profile.desktopEntry()), userEntry);
}

TEST_F(FirstRun, ADeletedSettingsFileBringsTheDefaultsBack)
{
    start();
    ASSERT_TRUE(writeFileBytes(m_profile.resDir() + QStringLiteral("/uninstall.ico"), "damaged"));
    ASSERT_TRUE(writeFileBytes(m_profile.resDir() + QStringLiteral("/data.zip"), "left over"));
    ASSERT_TRUE(QFile::remove(m_profile.settingsFile()));
    start();
    EXPECT_EQ(readFileBytes(m_profile.settingsFile()), kDefaultSettings + kMarker);
    EXPECT_EQ(md5SumOf(m_profile.resDir() + QStringLiteral("/uninstall.ico")), embeddedIconMd5());
    EXPECT_FALSE(QFileInfo::exists(m_profile.resDir() + QStringLiteral("/data.zip")));
}

TEST_F(FirstRun, ASettingsFileWithoutTheMarkerIsKeptAndOnlyGetsTheMarker)
{
    start();
    const QByteArray players = "[Info]\r\ncode=\r\npwd=\r\nrem=0\r\n[Setting]\r\nfullscreen=F9\r\n";
    ASSERT_TRUE(writeFileBytes(m_profile.settingsFile(), players));
    ASSERT_TRUE(writeFileBytes(m_profile.resDir() + QStringLiteral("/uninstall.ico"), "damaged"));
    start();
    EXPECT_EQ(readFileBytes(m_profile.settingsFile()), players + kMarker);
    EXPECT_EQ(md5SumOf(m_profile.resDir() + QStringLiteral("/uninstall.ico")), embeddedIconMd5());
}

TEST_F(FirstRun, TheInstalledExecutableIsReplacedOnlyByANewerVersionNumber)
{
    struct Case
    {
        const char* running;
        const char* installed; // nullptr: none there; "": a file without a version
        bool replaced;
    } cases[] = {
        {"1.0.0.5", "1.0.0.4", true},   {"1.0.0.4", "1.0.0.5", false},
        {"1.0.1.0", "1.0.0.10", false}, // 1010 against 10010: digits, not fields
        {"1.0.0.10", "1.0.1.0", true},  {"1.0.0.4", nullptr, true},
        {"1.0.0.4", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.running) + " over " + (c.installed ? c.installed : "(none)"));
        LauncherProfile profile;
        const QString running =
            stamp(QString::fromLatin1(c.running),
                  profile.home() + QStringLiteral("/Downloads/quorvel-launcher"));
        QDir().mkpath(profile.installDir());
        if (c.installed && *c.installed) {
            stamp(QString::fromLatin1(c.installed), profile.installedExe());
        } else if (c.installed) {
            ASSERT_TRUE(writeFileBytes(profile.installedExe(), "no version note in here"));
        }
        const QString before = md5SumOf(profile.installedExe());
        const ProcessResult result = profile.runUntilInstalled(running);
        ASSERT_TRUE(result.finished) << result.output.toStdString();
        if (c.replaced)
            EXPECT_EQ(md5SumOf(profile.installedExe()), md5SumOf(running));
        else
            EXPECT_EQ(md5SumOf(profile.installedExe()), before);
        EXPECT_TRUE(isExecutable(profile.installedExe()));
    }
}

TEST_F(FirstRun, EntriesAreMarkedTrustedWhereTheDesktopKeepsThatMark)
{
    // With a session bus, gvfs keeps the mark GNOME's desktop asks for. The
    // launcher goes on to its login page; it is ended once its installation
    // is up to date.
    QProcess process;
    process.setEnvironment(childEnvironment(m_profile.home()));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("dbus-run-session"),
                  {QStringLiteral("--"), QStringLiteral("bash"), QStringLiteral("-c"),
                   QStringLiteral("coproc launcher { exec \"$0\" 2>&1; }\n"
                                  "grep -m1 -q 'installation up to date' <&\"${launcher[0]}\"\n"
                                  "kill \"$launcher_PID\"; wait \"$launcher_PID\"\n"
                                  "gio info -a metadata::trusted \"$1\""),
                   kLauncher, m_profile.desktopEntry()});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_TRUE(
        QString::fromUtf8(process.readAll()).contains(QStringLiteral("metadata::trusted: true")));
}

TEST_F(FirstRun, TheDesktopEntryGoesToTheDesktopFolderTheUserNamed)
{
    // A localised desktop folder, as xdg-user-dirs records it.
    QDir().mkpath(m_profile.home() + QStringLiteral("/.config"));
    ASSERT_TRUE(writeFileBytes(m_profile.home() + QStringLiteral("/.config/user-dirs.dirs"),
                               "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n"));
    start();
    EXPECT_TRUE(
        QFileInfo::exists(m_profile.home() + QStringLiteral("/桌面/Tesmora《Quorvel》.desktop")));
    EXPECT_FALSE(QFileInfo::exists(m_profile.desktopEntry()));
}

// A finish that failed leaves the normal run to the download in the cache
// folder: it installs under the product's name and the entries point there.
TEST_F(FirstRun, ALauncherRunningFromTheCacheInstallsUnderTheProductsName)
{
    QDir().mkpath(m_profile.cacheDir());
    ASSERT_TRUE(QFile::copy(kLauncher, m_profile.updateDownload()));
    start(m_profile.updateDownload());
    EXPECT_EQ(md5SumOf(m_profile.installedExe()), md5SumOf(kLauncher));
    // Beside it only the lock of the launcher that ran.
    EXPECT_EQ(QDir(m_profile.installDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("launcher.lock"), QStringLiteral("quorvel-launcher")}));
    const QString quotedExe = u'"' + m_profile.installedExe() + u'"';
    EXPECT_EQ(entryValue(m_profile.desktopEntry(), QStringLiteral("Exec")),
              quotedExe + QStringLiteral(" 1"));
    EXPECT_EQ(entryValue(m_profile.gameEntry(), QStringLiteral("Exec")),
              quotedExe + QStringLiteral(" 1"));
    EXPECT_EQ(entryValue(m_profile.uninstallEntry(), QStringLiteral("Exec")),
              quotedExe + QStringLiteral(" -u"));
}

TEST_F(FirstRun, NoEntriesAreWrittenWhileTheLauncherCannotBeInstalled)
{
    // A folder in the launcher's place: the copy cannot land.
    ASSERT_TRUE(QDir().mkpath(m_profile.installedExe()));
    start();
    EXPECT_TRUE(m_output.contains(QStringLiteral("cannot install the launcher")))
        << m_output.toStdString();
    for (const QString& entry :
         {m_profile.desktopEntry(), m_profile.gameEntry(), m_profile.uninstallEntry()})
        EXPECT_FALSE(QFileInfo::exists(entry)) << entry.toStdString();
    EXPECT_TRUE(QDir().rmdir(m_profile.installedExe()));
    start();
    for (const QString& entry :
         {m_profile.desktopEntry(), m_profile.gameEntry(), m_profile.uninstallEntry()})
        EXPECT_TRUE(isExecutable(entry)) << entry.toStdString();
}

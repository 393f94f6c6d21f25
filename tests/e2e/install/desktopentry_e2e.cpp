// Desktop entries as the desktop reads them: valid, and starting exactly the
// program and arguments they were made for, whatever its path holds.
#include "platform/shortcuts.h"

#include "support/launcherprofile.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace launcher;
using namespace testsupport;

TEST(DesktopEntries, OddProgramPathsStayIntactFromEntryToArgv)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    const QString root = makeTemporaryFolder(QStringLiteral("entries"));
    const QString names[] = {
        QStringLiteral("plain"),
        QStringLiteral("with blank"),
        QStringLiteral("quote\"dollar$back\\tick`"),
        QStringLiteral("off;&|<>*?#()'~"),
        QStringLiteral("游戏 启动器"),
    };
    const QString out = root + QStringLiteral("/argv.txt");
    qputenv("ARGV_PROBE_OUT", QFile::encodeName(out)); // for the action's start
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString program = root + u'/' + name + QStringLiteral("/launcher");
        QDir().mkpath(QFileInfo(program).absolutePath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(ARGV_PROBE_EXE), program));
        const QString entry = root + QStringLiteral("/entry.desktop");
        const ShortcutAction toggle{QStringLiteral("toggle"), QStringLiteral("隐藏/显示"),
                                    QStringLiteral("--toggle")};
        ShortcutDefinition definition{name,
                                      program,
                                      QStringLiteral("-u"),
                                      root + QStringLiteral("/icon.ico"),
                                      QStringLiteral("quorvel-launcher"),
                                      QStringLiteral("Game;"),
                                      {toggle}};
        ASSERT_TRUE(Shortcuts::system().save(entry, definition).ok());

        const ProcessResult valid = runCommand(QStringLiteral("desktop-file-validate"), {entry});
        EXPECT_EQ(valid.exitCode, 0) << valid.output.toStdString();
        EXPECT_EQ(valid.output, QString());

        QFile::remove(out);
        QProcess gio;
        QStringList env = QProcess::systemEnvironment();
        env << QStringLiteral("ARGV_PROBE_OUT=") + out;
        gio.setEnvironment(env);
        gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), entry});
        ASSERT_TRUE(gio.waitForFinished(30000));
        EXPECT_EQ(gio.exitCode(), 0)
            << gio.readAllStandardError().toStdString() << readFileBytes(entry).toStdString();
        EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(out); }, 10000));
        EXPECT_EQ(QString::fromUtf8(readFileBytes(out)), program + QStringLiteral(" -u"));
        // The action, as GLib lists and starts it: same program, its own argument.
        QFile::remove(out);
        const ProcessResult action = runCommand(QStringLiteral(DESKTOP_ACTION_EXE),
                                                {entry, QStringLiteral("toggle")}, 30000);
        EXPECT_EQ(action.exitCode, 0) << action.output.toStdString();
        EXPECT_EQ(action.output.section(u'\t', 0, 1), QStringLiteral("toggle\t隐藏/显示"));
        EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(out); }, 10000));
        EXPECT_EQ(QString::fromUtf8(readFileBytes(out)), program + QStringLiteral(" --toggle"));
        // The title, with the file format's escapes.
        QString escaped = name;
        escaped.replace(u'\\', QStringLiteral("\\\\"));
        EXPECT_TRUE(
            readFileBytes(entry).contains((QStringLiteral("\nName=") + escaped + u'\n').toUtf8()));
    }
}

TEST(DesktopEntries, AnEntryThatCannotBeWrittenIsAFailure)
{
    const QString root = makeTemporaryFolder(QStringLiteral("entries"));
    const ShortcutDefinition plain{
        QStringLiteral("x"), QStringLiteral("/bin/true"), {}, {}, {}, {}};
    ShortcutDefinition oddAction = plain;
    // An id that would end the group's header early.
    oddAction.actions = {{QStringLiteral("hide]\n[x"), QStringLiteral("x"), QStringLiteral("-x")}};
    struct Case
    {
        const char* what;
        QString path;
        ShortcutDefinition definition;
    } cases[] = {{"missing folder", root + QStringLiteral("/missing/x.desktop"), plain},
                 {"action id no group can name", root + QStringLiteral("/x.desktop"), oddAction}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Shortcuts::system().save(c.path, c.definition).ok());
        EXPECT_FALSE(QFileInfo::exists(c.path));
    }
}

// Entries name the icon; desktops find it in the user's hicolor theme.
TEST(DesktopEntries, AnIconGoesIntoTheUsersThemeUnderItsSizeAndOddInputIsRefused)
{
    const Shortcuts& shortcuts = Shortcuts::system();
    const QByteArray png =
        readFileBytes(QStringLiteral(LAUNCHER_SOURCE_DIR "/res/images/icon/273.png"));
    const QByteArray notSquare =
        readFileBytes(QStringLiteral(LAUNCHER_SOURCE_DIR "/res/images/png/203.png"));
    const QString theme = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/icons/hicolor");
    struct Refused
    {
        const char* what;
        QString name;
        QByteArray bytes;
    } refused[] = {{"no PNG", QStringLiteral("game-icon"), QByteArray("GIF89a")},
                   {"not square", QStringLiteral("game-icon"), notSquare},
                   {"path in the name", QStringLiteral("../escape"), png},
                   {"empty name", QString(), png}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(shortcuts.installIcon(r.name, r.bytes).ok());
    }
    EXPECT_TRUE(shortcuts.iconFiles(QStringLiteral("game-icon")).isEmpty());

    const Result<QString> installed = shortcuts.installIcon(QStringLiteral("game-icon"), png);
    ASSERT_TRUE(installed.ok()) << installed.errorText().toStdString();
    EXPECT_EQ(installed.value(), QStringLiteral("game-icon"));
    const QString file = theme + QStringLiteral("/256x256/apps/game-icon.png");
    EXPECT_EQ(readFileBytes(file), png);
    EXPECT_EQ(shortcuts.iconFiles(QStringLiteral("game-icon")), QStringList{file});
    EXPECT_FALSE(QFileInfo::exists(theme + QStringLiteral("/256x256/escape.png")));
}

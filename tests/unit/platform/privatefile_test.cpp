#include "platform/privatefile.h"

#include "support/filebytes.h"
#include "support/temphome.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace launcher;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

namespace {

QByteArray nativeName(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

// Only a file that nobody else can reach is written on again: anything
// another user or a link could have put in the name starts the file over.
TEST(PrivateFile, AnExistingFileIsTakenOnlyWhenItIsPlainlyOurs)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("private-existing"));
    struct Case
    {
        const char* name;
        std::function<void(const QString& path)> make;
        bool taken;
    };
    const auto plain = [](mode_t mode) {
        return [mode](const QString& path) {
            ASSERT_TRUE(writeFileBytes(path, "part"));
            ASSERT_EQ(::chmod(nativeName(path).constData(), mode), 0);
        };
    };
    const Case cases[] = {
        {"private", plain(0600), true},
        {"readable_by_others", plain(0644), false},
        {"writable_by_group", plain(0620), false},
        {"second_name",
         [&](const QString& path) {
             plain(0600)(path);
             ASSERT_EQ(::link(nativeName(path).constData(),
                              nativeName(path + QStringLiteral(".2")).constData()),
                       0);
         },
         false},
        {"symbolic_link",
         [&](const QString& path) {
             plain(0600)(path + QStringLiteral(".target"));
             ASSERT_EQ(::symlink(nativeName(path + QStringLiteral(".target")).constData(),
                                 nativeName(path).constData()),
                       0);
         },
         false},
        {"folder",
         [](const QString& path) { ASSERT_EQ(::mkdir(nativeName(path).constData(), 0700), 0); },
         false},
        {"missing", [](const QString&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + u'/' + QLatin1String(c.name);
        c.make(path);
        const Result<PrivateFile> file = PrivateFile::openExisting(path);
        EXPECT_EQ(file.ok(), c.taken) << file.errorText().toStdString();
    }
}

TEST(PrivateFile, CreatingTakesOnlyAFreeNameAndKeepsOthersOut)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("private-create"));
    const QString taken = dir + QStringLiteral("/taken");
    ASSERT_TRUE(writeFileBytes(taken, "someone's"));
    const QString dangling = dir + QStringLiteral("/dangling");
    ASSERT_EQ(::symlink(nativeName(dir + QStringLiteral("/nowhere")).constData(),
                        nativeName(dangling).constData()),
              0);
    for (const QString& path : {taken, dangling}) {
        const Result<PrivateFile> file = PrivateFile::create(path);
        EXPECT_FALSE(file.ok()) << path.toStdString();
        EXPECT_EQ(file.systemError(), EEXIST);
    }
    EXPECT_EQ(readFileBytes(taken), "someone's");
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/nowhere")));

    const QString fresh = dir + QStringLiteral("/fresh");
    const Result<PrivateFile> file = PrivateFile::create(fresh);
    ASSERT_TRUE(file.ok()) << file.errorText().toStdString();
    struct stat info
    {
    };
    ASSERT_EQ(::stat(nativeName(fresh).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0600));
}

// After the writing, the file is read and started through the descriptor:
// what the name holds by then does not matter, and the name cannot be
// opened for writing any more.
TEST(PrivateFile, AfterTheWritingItsPathReachesTheSameBytesWhateverTheNameHolds)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("private-read"));
    const QString path = dir + QStringLiteral("/download");
    Result<PrivateFile> created = PrivateFile::create(path);
    ASSERT_TRUE(created.ok()) << created.errorText().toStdString();
    PrivateFile file = std::move(created).value();
    ASSERT_EQ(::write(file.handle(), "verified", 8), 8);
    ASSERT_TRUE(file.dropWriteAccess().ok());

    if (::geteuid() != 0) { // permissions do not bind root
        EXPECT_LT(::open(nativeName(path).constData(), O_WRONLY | O_CLOEXEC), 0);
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_LT(::write(file.handle(), "x", 1), 0) << "the descriptor is read-only now";

    const QString other = dir + QStringLiteral("/other");
    ASSERT_TRUE(writeFileBytes(other, "swapped in"));
    ASSERT_EQ(::rename(nativeName(other).constData(), nativeName(path).constData()), 0);
    EXPECT_EQ(readFileBytes(file.path()), "verified");
    EXPECT_EQ(readFileBytes(path), "swapped in");

    ASSERT_TRUE(file.makeExecutable().ok());
    EXPECT_EQ(::access(nativeName(file.path()).constData(), X_OK), 0);
}

TEST(PrivateFile, ItsFolderIsMadeTheOwnersAndAnotherUsersFolderIsRefused)
{
    const QString dir = testsupport::makeTemporaryFolder(QStringLiteral("private-folder"));
    const auto modeOf = [](const QString& path) {
        struct stat info
        {
        };
        return ::stat(nativeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
    };
    const QString missing = dir + QStringLiteral("/a/b/cache");
    EXPECT_TRUE(makePrivateFolder(missing).ok());
    EXPECT_EQ(modeOf(missing) & 022, mode_t(0));

    const QString open = dir + QStringLiteral("/open");
    ASSERT_EQ(::mkdir(nativeName(open).constData(), 0777), 0);
    ASSERT_EQ(::chmod(nativeName(open).constData(), 0777), 0);
    EXPECT_TRUE(makePrivateFolder(open).ok());
    EXPECT_EQ(modeOf(open), mode_t(0700));

    if (::geteuid() != 0)
        return; // only root can give a folder away
    const QString foreign = dir + QStringLiteral("/foreign");
    ASSERT_EQ(::mkdir(nativeName(foreign).constData(), 0755), 0);
    ASSERT_EQ(::chown(nativeName(foreign).constData(), 54321, 54321), 0);
    const Status refused = makePrivateFolder(foreign);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.errorCode(), ErrorCode::AccessDenied);
}

// The cache folder walk on real files under the test's temporary home.
#include "game/cachefolder.h"
#include "game/gamelogging.h"

#include "support/casename.h"
#include "support/logcapture.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace launcher;

namespace {

// Creates the parent folders, writes a small file and, when permissions are given, sets them after
// closing; an empty set leaves the default mode. Its ASSERTs only return from this helper, so
// callers must check for a fatal failure themselves.
void plant(const QString& path, QFile::Permissions permissions = {})
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("cached");
    file.close();
    if (permissions) {
        ASSERT_TRUE(QFile::setPermissions(path, permissions));
    }
}

// Creates only the link's parent folders; the target need not exist, and a relative target such as
// "." or ".." resolves against the link's own folder.
void link(const QString& target, const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()),
              0)
        << path.toStdString();
}

// Every name under folder, relative to it, sorted; links are not followed.
QStringList entriesUnder(const QString& folder)
{
    QStringList names;
    const QDir base(folder);
    // Held in a std::function so the lambda can call itself. A link to a folder is listed but not
    // entered, which keeps the self and loop links in the trees from recursing forever.
    std::function<void(const QString&)> list = [&](const QString& path) {
        for (const QFileInfo& entry : QDir(path).entryInfoList(
                 QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            // Names are relative to the starting folder, e.g. "a/b/Desktop.Ini", the form
            // TreeCase::leftInCache uses.
            names << base.relativeFilePath(entry.filePath());
            if (entry.isDir() && !entry.isSymLink())
                list(entry.filePath());
        }
    };
    list(folder);
    names.sort();
    return names;
}

// Sets or clears the immutable flag, which stops even root's unlink.
bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes. If reading fails,
    // the && skips the write and false is returned; the descriptor is closed either way.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// Turns the walk's lines on or off while it lives, whatever the
// environment's rules say.
class WalkLines
{
public:
    // The previous state is captured before it is changed and restored by the destructor, so later
    // tests see the environment's setting again. Copying is deleted so the restore runs once.
    explicit WalkLines(bool on) : m_was(lcCacheWalk().isDebugEnabled()) { set(on); }
    ~WalkLines() { set(m_was); }
    WalkLines(const WalkLines&) = delete;
    WalkLines& operator=(const WalkLines&) = delete;

private:
    // Qt hands categories out as const; enabling one is what they are for.
    static void set(bool on)
    {
        const_cast<QLoggingCategory&>(lcCacheWalk()).setEnabled(QtDebugMsg, on);
    }
    bool m_was;
};

} // namespace

// A read-only file inside a folder without write permission must still go. desktop.ini is matched
// without case at any depth: "kept" stays for its DESKTOP.ini while "other" beside it goes, and
// "desktop.ini.bak" goes because only the exact name is spared.
TEST(CleanFolder, EmptiesNestedFoldersAndSparesDesktopIniInAnyCase)
{
    const QString root = testsupport::makeTemporaryFolder(QStringLiteral("cache"));
    plant(root + QStringLiteral("/index"));
    plant(root + QStringLiteral("/a/b/entry_0"));
    plant(root + QStringLiteral("/read-only/entry_1"), QFile::ReadOwner);
    ASSERT_TRUE(QFile::setPermissions(root + QStringLiteral("/read-only"),
                                      QFile::ReadOwner | QFile::ExeOwner));
    plant(root + QStringLiteral("/desktop.ini"));
    plant(root + QStringLiteral("/kept/DESKTOP.ini"));
    plant(root + QStringLiteral("/kept/other"));
    plant(root + QStringLiteral("/desktop.ini.bak"));

    ASSERT_TRUE(cleanFolder(root).ok());

    QStringList left;
    QDir dir(root);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        left << entry.fileName();
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("desktop.ini"), QStringLiteral("kept")}));
    EXPECT_EQ(QDir(root + QStringLiteral("/kept")).entryList(QDir::Files),
              QStringList{QStringLiteral("DESKTOP.ini")});
}

TEST(CleanFolder, MissingFolderFailsAndTouchesNothing)
{
    const QString root = testsupport::makeTemporaryFolder(QStringLiteral("cache"));
    const Result<FolderCleaning> cleaned = cleanFolder(root + QStringLiteral("/absent"));
    EXPECT_FALSE(cleaned.ok());
    EXPECT_EQ(cleaned.errorCode(), ErrorCode::NotFound);
    EXPECT_TRUE(QDir(root).exists());
}

// Trees of files, folders and links: what is left inside the cache, what
// outside it, and the counts the walk reports.
struct TreeCase
{
    // removed and kept are the walk's counts, which include folders and links, not only files.
    const char* name;
    // Builds the tree into cache, with outside as a folder beside it.
    std::function<void(const QString& cache, const QString& outside)> build;
    QStringList leftInCache;
    int removed;
    int kept;
};

void PrintTo(const TreeCase& c, std::ostream* os)
{
    *os << c.name;
}

const TreeCase kTrees[] = {
    {"EmptyFolderStaysAndNothingIsCounted", [](const QString&, const QString&) {}, {}, 0, 0},
    {"NestedFoldersGoDeepestFirst",
     [](const QString& cache, const QString&) {
         plant(cache + QStringLiteral("/00/01/f_000001"));
         plant(cache + QStringLiteral("/00/01/f_000002"));
         plant(cache + QStringLiteral("/00/02/f_000003"));
         plant(cache + QStringLiteral("/00/f_000004"));
         // Folders with no file in them are removed and counted too.
         ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("/empty/inner")));
     },
     {},
     // 4 files, 00/01, 00/02, 00, empty/inner, empty
     9,
     0},
    {"LinkToAFolderOutsideGoesItsTargetStays",
     [](const QString& cache, const QString& outside) {
         plant(outside + QStringLiteral("/precious/save.dat"));
         // The links point at a folder, a file and nowhere. Each link is removed as itself, and
         // the outside snapshot shows neither target was touched.
         link(outside + QStringLiteral("/precious"), cache + QStringLiteral("/to-folder"));
         link(outside + QStringLiteral("/precious/save.dat"), cache + QStringLiteral("/a/to-file"));
         link(QStringLiteral("/nonexistent/target"), cache + QStringLiteral("/dangling"));
     },
     {},
     // three links and the folder a
     4,
     0},
    {"LinkLoopsEndTheWalk",
     [](const QString& cache, const QString&) {
         // self resolves to sub and up to cache, while loop-a and loop-b point at each other;
         // following any of them would never end.
         link(QStringLiteral("."), cache + QStringLiteral("/sub/self"));
         link(QStringLiteral(".."), cache + QStringLiteral("/sub/up"));
         link(cache + QStringLiteral("/loop-b"), cache + QStringLiteral("/loop-a"));
         link(cache + QStringLiteral("/loop-a"), cache + QStringLiteral("/loop-b"));
         plant(cache + QStringLiteral("/sub/f"));
     },
     {},
     // self, up, loop-a, loop-b, f, sub
     6,
     0},
    {"DesktopIniStaysWithItsFoldersWhateverItIs",
     [](const QString& cache, const QString&) {
         // The 3 removed are gone, the long-s name and desktop.ini~. The 2 kept are Desktop.Ini
         // and the folder DESKTOP.INI, whose content is neither removed nor counted. a, a/b and c
         // stay because they hold a kept entry, yet are not counted.
         plant(cache + QStringLiteral("/a/b/Desktop.Ini"));
         plant(cache + QStringLiteral("/a/b/gone"));
         ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("/c/DESKTOP.INI/inside")));
         // Only ASCII letters compare without case: not the long s.
         plant(cache + QStringLiteral(u"/de\u017Fktop.ini"));
         plant(cache + QStringLiteral("/desktop.ini~"));
     },
     {QStringLiteral("a"), QStringLiteral("a/b"), QStringLiteral("a/b/Desktop.Ini"),
      QStringLiteral("c"), QStringLiteral("c/DESKTOP.INI"), QStringLiteral("c/DESKTOP.INI/inside")},
     3,
     2},
};

class CleanTree : public ::testing::TestWithParam<TreeCase>
{
};

TEST_P(CleanTree, LeavesOnlyWhatItKeeps)
{
    const TreeCase& c = GetParam();
    const QString base = testsupport::makeTemporaryFolder(QStringLiteral("tree"));
    const QString cache = base + QStringLiteral("/cache");
    const QString outside = base + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(cache));
    ASSERT_TRUE(QDir().mkpath(outside));
    c.build(cache, outside);
    // A failed ASSERT inside build only ends that lambda, so this stops the test before a
    // half-built tree is cleaned.
    if (::testing::Test::HasFatalFailure())
        return;
    // Comparing this snapshot after the walk shows that nothing outside the cache changed,
    // whatever the links pointed at.
    const QStringList outsideBefore = entriesUnder(outside);

    const Result<FolderCleaning> cleaned = cleanFolder(cache);

    ASSERT_TRUE(cleaned.ok()) << cleaned.errorText().toStdString();
    EXPECT_TRUE(QFileInfo(cache).isDir());
    EXPECT_EQ(entriesUnder(cache), c.leftInCache);
    EXPECT_EQ(entriesUnder(outside), outsideBefore);
    EXPECT_EQ(cleaned.value().removed, c.removed);
    EXPECT_EQ(cleaned.value().kept, c.kept);
    EXPECT_EQ(cleaned.value().failed, 0);
}

INSTANTIATE_TEST_SUITE_P(Trees, CleanTree, ::testing::ValuesIn(kTrees), testsupport::CaseName());

// The linked root points at a real folder, yet fails with Io and leaves real/keep in place, so a
// link given as the root is not followed. A plain file as root fails the same way, and each error
// text must name its root.
TEST(CleanFolder, RootThatIsNoFolderFailsAndIsNotFollowed)
{
    const QString base = testsupport::makeTemporaryFolder(QStringLiteral("roots"));
    plant(base + QStringLiteral("/real/keep"));
    link(base + QStringLiteral("/real"), base + QStringLiteral("/linked"));
    plant(base + QStringLiteral("/file"));
    const struct
    {
        const char* root;
        ErrorCode code;
    } roots[] = {
        {"absent", ErrorCode::NotFound}, {"linked", ErrorCode::Io}, {"file", ErrorCode::Io}};
    for (const auto& r : roots) {
        SCOPED_TRACE(r.root);
        const Result<FolderCleaning> cleaned = cleanFolder(base + u'/' + QLatin1String(r.root));
        ASSERT_FALSE(cleaned.ok());
        EXPECT_EQ(cleaned.errorCode(), r.code);
        EXPECT_TRUE(cleaned.errorText().contains(QLatin1String(r.root)))
            << cleaned.errorText().toStdString();
    }
    EXPECT_TRUE(QFile::exists(base + QStringLiteral("/real/keep")));
    EXPECT_TRUE(QFile::exists(base + QStringLiteral("/file")));
}

// Root's unlink ignores permissions, so as root the file is made immutable;
// otherwise the cache folder itself (never made writable) is read-only.
class UnremovableFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cache = testsupport::makeTemporaryFolder(QStringLiteral("stuck"));
        m_stuck = m_cache + QStringLiteral("/stuck.bin");
        plant(m_stuck);
        plant(m_cache + QStringLiteral("/sub/gone"));
        plant(m_cache + QStringLiteral("/zz-after"));
        // As root, unlink ignores permissions, so the immutable flag is the only way to make
        // stuck.bin stay. A file system without the flag skips the test.
        if (::geteuid() == 0) {
            m_immutable = setImmutable(m_stuck, true);
            if (!m_immutable)
                GTEST_SKIP() << "this file system keeps no immutable flag";
        } else {
            ASSERT_TRUE(QFile::setPermissions(m_cache, QFile::ReadOwner | QFile::ExeOwner));
        }
    }

    // Clears the flag and gives the owner write access back; otherwise the file or the folder
    // could not be removed after the test.
    void TearDown() override
    {
        if (m_immutable)
            setImmutable(m_stuck, false);
        QFile::setPermissions(m_cache, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString m_cache;
    QString m_stuck;
    bool m_immutable = false;
};

TEST_F(UnremovableFile, IsLoggedAndTheWalkGoesOn)
{
    // Debug lines are switched on for this test alone, so the capture sees them regardless of the
    // environment's logging rules.
    const WalkLines on(true);
    const testsupport::LogCapture log("launcher.cache.walk");
    const Result<FolderCleaning> cleaned = cleanFolder(m_cache);

    ASSERT_TRUE(cleaned.ok()) << cleaned.errorText().toStdString();
    EXPECT_EQ(cleaned.value().failed, 1);
    EXPECT_TRUE(QFile::exists(m_stuck));
    // unlink of an immutable file fails with EPERM, while a file in a folder without write
    // permission fails with EACCES, so the expected code in the log differs per branch.
    if (m_immutable) {
        // With the folder writable the rest goes; the failure says why.
        EXPECT_EQ(entriesUnder(m_cache), QStringList{QStringLiteral("stuck.bin")});
        EXPECT_EQ(log.count(QStringLiteral(u"***********删除文件:stuck.bin失败，错误代码:%1"
                                           u"******************")
                                .arg(EPERM)),
                  1)
            << log.all().toStdString();
        // The line for zz-after shows that the walk went on past the failure.
        EXPECT_EQ(log.count(QStringLiteral(u"开始清理zz-after文件夹")), 1);
    } else {
        EXPECT_EQ(log.count(QStringLiteral(u"***********删除文件:stuck.bin失败，错误代码:%1"
                                           u"******************")
                                .arg(EACCES)),
                  1)
            << log.all().toStdString();
        EXPECT_FALSE(QFile::exists(m_cache + QStringLiteral("/sub/gone")));
    }
    // Folders appear with their full path, the entry gone by its bare name, and each line must
    // occur exactly once.
    EXPECT_EQ(log.count(QStringLiteral(u"开始清理") + m_cache + QStringLiteral(u"文件夹")), 1);
    EXPECT_EQ(log.count(QStringLiteral(u"开始清理") + m_cache + QStringLiteral(u"/sub文件夹")), 1);
    EXPECT_EQ(log.count(QStringLiteral(u"开始清理gone文件夹")), 1);
}

// removed is 2: the file f and the folder a.
TEST(CleanFolder, WithTheWalksLinesOffWritesNone)
{
    const QString cache = testsupport::makeTemporaryFolder(QStringLiteral("quiet"));
    plant(cache + QStringLiteral("/a/f"));
    const WalkLines off(false);
    const testsupport::LogCapture log;
    const Result<FolderCleaning> cleaned = cleanFolder(cache);
    ASSERT_TRUE(cleaned.ok());
    EXPECT_EQ(cleaned.value().removed, 2);
    EXPECT_TRUE(log.lines().isEmpty()) << log.all().toStdString();
}

// Deeper than the walk keeps folders open: the rest is cleaned, the deep
// part stays and counts as a failure, and the stack holds.
TEST(CleanFolder, TooDeepATreeIsCutOffNotFollowedDown)
{
    // Builds 300 nested "d" folders with one file at the bottom. The walk must still remove
    // shallow, count the cut-off part as a single failure and leave the top of the chain in place.
    const QString cache = testsupport::makeTemporaryFolder(QStringLiteral("deep"));
    plant(cache + QStringLiteral("/shallow"));
    QString bottom = cache;
    for (int level = 0; level < 300; ++level)
        bottom += QStringLiteral("/d");
    plant(bottom + QStringLiteral("/f"));

    const Result<FolderCleaning> cleaned = cleanFolder(cache);

    ASSERT_TRUE(cleaned.ok());
    EXPECT_EQ(cleaned.value().failed, 1);
    EXPECT_FALSE(QFile::exists(cache + QStringLiteral("/shallow")));
    EXPECT_TRUE(QFileInfo(cache + QStringLiteral("/d/d/d")).isDir());
}

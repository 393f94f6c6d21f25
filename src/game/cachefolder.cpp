#include "game/cachefolder.h"

#include "game/folderstream.h"
#include "game/gamelogging.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace launcher {

namespace {

// Open folders at most: each holds a descriptor, and a cache is a few
// levels deep. Below that a hostile tree is left as it is.
constexpr std::size_t kMaxDepth = 128;

bool isSpared(const char* name)
{
    static constexpr char kSpared[] = "desktop.ini";
    std::size_t i = 0;
    for (; name[i] != '\0' && kSpared[i] != '\0'; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kSpared[i])
            return false;
    }
    return name[i] == '\0' && kSpared[i] == '\0';
}

ErrorCode codeFor(int error)
{
    switch (error) {
    case ENOENT:
        return ErrorCode::NotFound;
    case EACCES:
    case EPERM:
        return ErrorCode::AccessDenied;
    default:
        return ErrorCode::Io;
    }
}

Error<ErrorCode> cannotRead(const std::string& path, int error)
{
    return fail(codeFor(error),
                QStringLiteral("cannot read %1: %2")
                    .arg(QFile::decodeName(path.c_str()),
                         QString::fromStdString(std::generic_category().message(error))),
                error);
}

std::string joined(const std::string& folder, const char* name)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + name;
}

// Depth first with a stack of open folders instead of recursion, all by
// descriptor: one readdir and one unlinkat per entry, as find does, and no
// path is built for a file.
class CacheWalk
{
public:
    Result<FolderCleaning> run(const QString& folder);

private:
    struct Level
    {
        FolderStream stream;
        std::string path; // for the log lines
        std::string name; // in the folder above
    };

    void visit(const char* name, unsigned char type);
    bool isFolder(int fd, const char* name, unsigned char type) const;
    void enter(const char* name);
    void removeFile(int fd, const char* name);
    void leave();
    void logFolderStart(const std::string& path) const;

    // Checked once: with the lines off, a file costs no string at all.
    const bool m_verbose = lcCacheWalk().isDebugEnabled();
    std::vector<Level> m_levels;
    FolderCleaning m_done;
};

Result<FolderCleaning> CacheWalk::run(const QString& folder)
{
    const std::string root = QFile::encodeName(folder).toStdString();
    logFolderStart(root);
    FolderStream stream(AT_FDCWD, root.c_str());
    if (!stream.isOpen())
        return cannotRead(root, stream.openError());
    m_levels.push_back({std::move(stream), root, {}});
    while (!m_levels.empty()) {
        const dirent* entry = m_levels.back().stream.next();
        if (entry)
            visit(entry->d_name, entry->d_type);
        else
            leave();
    }
    return m_done;
}

void CacheWalk::visit(const char* name, unsigned char type)
{
    if (isSpared(name)) {
        ++m_done.kept;
        return;
    }
    const int fd = m_levels.back().stream.fd();
    if (isFolder(fd, name, type))
        enter(name);
    else
        removeFile(fd, name);
}

bool CacheWalk::isFolder(int fd, const char* name, unsigned char type) const
{
    if (type != DT_UNKNOWN)
        return type == DT_DIR;
    struct stat status
    {
    };
    return ::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

void CacheWalk::enter(const char* name)
{
    const Level& parent = m_levels.back();
    const std::string path = joined(parent.path, name);
    if (m_levels.size() >= kMaxDepth) {
        ++m_done.failed;
        qCWarning(lcCache) << "sub-folder not cleaned:" << QFile::decodeName(path.c_str())
                           << "lies too deep";
        ::unlinkat(parent.stream.fd(), name, AT_REMOVEDIR);
        return;
    }
    logFolderStart(path);
    FolderStream stream(parent.stream.fd(), name);
    if (!stream.isOpen()) {
        // Replaced by a link or a file since it was listed: removed as such.
        if (stream.openError() == ELOOP || stream.openError() == ENOTDIR) {
            removeFile(parent.stream.fd(), name);
            return;
        }
        ++m_done.failed;
        logAndContinue(lcCache, Status(cannotRead(path, stream.openError())),
                       "sub-folder not cleaned:");
        // Gone anyway when it was empty; an error here says nothing new.
        ::unlinkat(parent.stream.fd(), name, AT_REMOVEDIR);
        return;
    }
    // Removing an entry needs write permission on its folder only.
    struct stat status
    {
    };
    if (::fstat(stream.fd(), &status) == 0 && (status.st_mode & S_IWUSR) == 0)
        ::fchmod(stream.fd(), (status.st_mode & 07777) | S_IWUSR);
    m_levels.push_back({std::move(stream), path, name});
}

void CacheWalk::removeFile(int fd, const char* name)
{
    if (::unlinkat(fd, name, 0) == 0) {
        ++m_done.removed;
        if (m_verbose)
            qCDebug(lcCacheWalk).noquote()
                << QStringLiteral(u"开始清理%1文件夹").arg(QFile::decodeName(name));
        return;
    }
    const int error = errno;
    ++m_done.failed;
    if (m_verbose)
        qCDebug(lcCacheWalk).noquote()
            << QStringLiteral(u"***********删除文件:%1失败，错误代码:%2******************")
                   .arg(QFile::decodeName(name))
                   .arg(error);
}

// A folder is removed once its entries are; it stays when something was
// kept inside, which is no failure.
void CacheWalk::leave()
{
    const std::string name = std::move(m_levels.back().name);
    m_levels.pop_back();
    if (!m_levels.empty() &&
        ::unlinkat(m_levels.back().stream.fd(), name.c_str(), AT_REMOVEDIR) == 0)
        ++m_done.removed;
}

void CacheWalk::logFolderStart(const std::string& path) const
{
    if (m_verbose)
        qCDebug(lcCacheWalk).noquote()
            << QStringLiteral(u"开始清理%1文件夹").arg(QFile::decodeName(path.c_str()));
}

} // namespace

Result<FolderCleaning> cleanFolder(const QString& folder)
{
    return CacheWalk().run(folder);
}

} // namespace launcher

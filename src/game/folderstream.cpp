/*
 * Opens a folder relative to a parent descriptor, refusing a symbolic link as the folder itself,
 * then wraps the descriptor in a directory stream. It hands out entries one by one, skipping "."
 * and "..".
 */
#include "game/folderstream.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace launcher {

FolderStream::FolderStream(int parentFd, const char* name)
{
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        m_openError = errno;
        return;
    }
    // If fdopendir fails, the stream never took the descriptor, so it is closed here by hand.
    m_dir.reset(::fdopendir(fd));
    if (!m_dir) {
        m_openError = errno;
        ::close(fd);
    }
}

int FolderStream::fd() const
{
    return m_dir ? ::dirfd(m_dir.get()) : -1;
}

const dirent* FolderStream::next()
{
    if (!m_dir)
        return nullptr;
    while (const dirent* entry = ::readdir(m_dir.get())) {
        const char* name = entry->d_name;
        const bool dots =
            name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
        if (!dots)
            return entry;
    }
    return nullptr;
}

} // namespace launcher

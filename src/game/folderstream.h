#pragma once

#include <dirent.h>

#include <memory>

namespace launcher {

// One open folder, read entry by entry, and the descriptor that names its
// entries for the *at() calls. Opened relative to a parent descriptor
// (AT_FDCWD for a path) and never through a symbolic link, so a walk stays
// inside the tree it was given whatever a link points to.
class FolderStream
{
public:
    FolderStream(int parentFd, const char* name);

    bool isOpen() const { return m_dir != nullptr; }
    // The errno of a failed open, else 0.
    int openError() const { return m_openError; }
    int fd() const;
    // The next entry other than "." and "..", or nullptr at the end (or
    // when reading fails). Valid until the next call.
    const dirent* next();

private:
    struct Closer
    {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };
    std::unique_ptr<DIR, Closer> m_dir;
    int m_openError = 0;
};

} // namespace launcher

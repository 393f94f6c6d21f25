#pragma once

#include "base/result.h"

#include <QString>

namespace launcher {

// Makes folder (and its parents) when missing and keeps it its owner's:
// refused when it is not a folder of this user; group and others lose any
// write access they had.
Status makePrivateFolder(const QString& folder);

// A file this process writes and afterwards reads and starts through its own
// descriptor, never through its name again: whatever later happens to the
// name (another process that replaces or rewrites it), the bytes read and
// started are the ones this process holds. Only the owner may read it.
class PrivateFile
{
public:
    PrivateFile() = default;
    ~PrivateFile();
    PrivateFile(PrivateFile&& other) noexcept;
    PrivateFile& operator=(PrivateFile&& other) noexcept;
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    // Creates path for reading and writing; refused when anything is there.
    static Result<PrivateFile> create(const QString& path);
    // Opens an earlier file of ours to write on: only a plain file of this
    // user, with no other name, that nobody else may read or write.
    static Result<PrivateFile> openExisting(const QString& path);

    bool isOpen() const { return m_fd >= 0; }
    // The system's descriptor, for QFile::open(handle, ..., DontCloseHandle).
    int handle() const { return m_fd; }
    // From now on read-only, also for other openers by name: a process still
    // writing it would make a start fail ("Text file busy").
    Status dropWriteAccess();
    // Lets the owner start it (still read-only).
    Status makeExecutable();
    // A path that reaches this same file while it is open, for readers and
    // for starting it, whatever has become of its name.
    QString path() const;
    void close();

private:
    explicit PrivateFile(int fd) : m_fd(fd) {}

    int m_fd = -1;
};

} // namespace launcher

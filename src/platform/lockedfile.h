#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

namespace launcher {

// A file held open with an exclusive lock that cooperating processes honour.
// Opening never truncates: a writer that finds the file held elsewhere gets
// an invalid object and leaves the file as it is.
class LockedFile
{
public:
    enum class Create { IfMissing, Never };

    LockedFile(const QString& path, Create create);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    bool isValid() const { return m_fd >= 0; }
    Status appendAll(const QByteArray& bytes);

private:
    int m_fd = -1;
};

// Size of a file that no writer holds; -1 when it is missing or held.
qint64 sizeIfUnheld(const QString& path);

} // namespace launcher

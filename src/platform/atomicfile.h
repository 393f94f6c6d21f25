#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <optional>

namespace launcher {

// Writes a file so that it appears whole or not at all: the bytes go to a
// temporary file beside the destination, which takes its mode and times and
// is then renamed over it. The temporary is locked while it is written, so
// a crashed writer's leftover can be told from a live one (see
// removeStaleTemporaries). Opening first clears the folder's stale ones.
class AtomicFile
{
public:
    explicit AtomicFile(QString destination);
    ~AtomicFile(); // removes the temporary unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    Status open();
    Status write(const char* data, qsizetype size);
    // Applied to the temporary at commit. Without them the file keeps the
    // mode of the one it replaces (0644 when new) and gets the current time.
    void setPermissions(QFileDevice::Permissions permissions) { m_permissions = permissions; }
    void setTimes(const QDateTime& access, const QDateTime& modification);
    Status commit();

    QString temporaryPath() const;

private:
    Status finishTemporary();

    QString m_destination;
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_committed = false;
    std::optional<QFileDevice::Permissions> m_permissions;
    QDateTime m_access;
    QDateTime m_modification;
};

// The one naming scheme of the temporaries: "." + fileName + ".new-" and six
// random characters.
bool isAtomicTemporaryName(const QString& fileName);

// Removes the temporaries in folder whose writer is gone (nobody holds their
// lock), logs each, and gives their paths. A live writer's file stays.
QStringList removeStaleTemporaries(const QString& folder);

} // namespace launcher

#pragma once

#include "archive/archiveentry.h"
#include "archive/archiveresult.h"
#include "archive/memoryzipio.h"
#include "archive/unzipfile.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

class QSaveFile;

namespace launcher {

// Reads a ZIP archive that lies in memory, in place, and writes its entries
// out as files under a base directory.
class ArchiveReader
{
public:
    static constexpr qsizetype kOutputBufferSize = 16384;

    ArchiveReader() = default;
    ~ArchiveReader() { close(); }
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // The block must stay valid until close(). Starts with the current
    // directory as the base.
    ArchiveStatus open(QByteArrayView block);
    void setBaseDirectory(const QString& directory);
    const QString& baseDirectory() const { return m_baseDirectory; }
    // Index -1 gives the entry count in the record's index field.
    ArchiveResult<ArchiveEntry> entry(int index);
    ArchiveStatus extract(int index, const QString& destination);
    void close();

private:
    ArchiveStatus moveTo(int index);
    ArchiveResult<ArchiveEntry> buildRecord(int index);
    ArchiveResult<QByteArray> readLocalExtraField();
    void abandonEntryData();
    ArchiveStatus finishEntryData();
    ArchiveStatus extractFile(const ArchiveEntry& record, const QString& target);
    ArchiveStatus copyEntryData(QSaveFile& file);
    std::optional<QString> targetPath(const QString& destination) const;

    MemoryBlock m_block;
    UnzipFile m_zip;
    int m_count = 0;
    int m_currentIndex = 0;
    int m_reachable = 0; // indexes from here on lie past a broken central record
    int m_openIndex = -1;
    bool m_currentEncrypted = false;
    uLong m_currentMethod = 0;
    QString m_baseDirectory;
    std::optional<ArchiveEntry> m_lastRecord;
    std::unique_ptr<char[]> m_buffer;
};

// The operations as the installation calls them. A null reader gives
// ArchiveError::BadIndex (0x10000).
ArchiveResult<std::unique_ptr<ArchiveReader>> openArchive(QByteArrayView block);
ArchiveResult<ArchiveEntry> archiveEntry(ArchiveReader* reader, int index);
ArchiveStatus extractArchiveEntry(ArchiveReader* reader, int index, const QString& destination);

} // namespace launcher

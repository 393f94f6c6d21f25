#include "archive/archivereader.h"

#include "archive/archivelogging.h"
#include "archive/directorymaker.h"
#include "archive/entrymetadata.h"
#include "archive/entryname.h"
#include "base/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace launcher {
namespace {

constexpr int kStoredNameLimit = 259;
constexpr uLong kEncryptedFlag = 0x1;
constexpr uLong kStored = 0;

QString WithTrailingSeparator(const QString& directory)
{
    if (directory.endsWith(u'\\') || directory.endsWith(u'/'))
        return directory;
    return directory + u'/';
}

} // namespace

ArchiveResult ArchiveReader::open(QByteArrayView block)
{
    if (m_zip.isOpen())
        return kArchiveAlreadyOpen;
    m_block.bytes = block;
    zlib_filefunc64_def functions = MemoryZipFunctions();
    m_zip.reset(unzOpen2_64(&m_block, &functions));
    unz_global_info64 info{};
    if (!m_zip.isOpen() || unzGetGlobalInfo64(m_zip.get(), &info) != UNZ_OK ||
        info.number_entry > 0x7FFFFFFF) {
        m_zip.reset();
        return kArchiveCannotOpen;
    }
    m_count = static_cast<int>(info.number_entry);
    m_reachable = m_count;
    m_currentIndex = 0;
    m_openIndex = -1;
    m_lastRecord.reset();
    m_baseDirectory = WithTrailingSeparator(QDir::currentPath());
    return kArchiveOk;
}

void ArchiveReader::setBaseDirectory(const QString& directory)
{
    m_baseDirectory = WithTrailingSeparator(directory);
}

ArchiveResult ArchiveReader::closeEntryData()
{
    if (m_openIndex < 0)
        return kArchiveOk;
    m_openIndex = -1;
    return unzCloseCurrentFile(m_zip.get()) == UNZ_CRCERROR ? kArchiveDataCorrupt : kArchiveOk;
}

ArchiveResult ArchiveReader::moveTo(int index)
{
    closeEntryData();
    // No walk gets past a central record that cannot be read; trying again
    // for every later index would make listing a broken archive quadratic.
    if (index >= m_reachable)
        return kArchiveHeaderMismatch;
    // After a failed step minizip may stand on the broken record, not on
    // ours: the next move starts over from the first entry.
    if (index < m_currentIndex) {
        m_currentIndex = m_count;
        if (unzGoToFirstFile(m_zip.get()) != UNZ_OK) {
            m_reachable = 0;
            return kArchiveHeaderMismatch;
        }
        m_currentIndex = 0;
    }
    while (m_currentIndex < index) {
        if (unzGoToNextFile(m_zip.get()) != UNZ_OK) {
            m_reachable = m_currentIndex + 1;
            m_currentIndex = m_count;
            return kArchiveHeaderMismatch;
        }
        ++m_currentIndex;
    }
    return kArchiveOk;
}

ArchiveResult ArchiveReader::readLocalExtraField(QByteArray& extra)
{
    // minizip checks the local header against the central record here.
    if (unzOpenCurrentFilePassword(m_zip.get(), nullptr) != UNZ_OK)
        return kArchiveHeaderMismatch;
    m_openIndex = m_currentIndex;
    const int size = unzGetLocalExtrafield(m_zip.get(), nullptr, 0);
    if (size < 0)
        return kArchiveExtraFieldUnreadable;
    extra.resize(size);
    if (size > 0 && unzGetLocalExtrafield(m_zip.get(), extra.data(), unsigned(size)) != size)
        return kArchiveExtraFieldUnreadable;
    return kArchiveOk;
}

ArchiveResult ArchiveReader::buildRecord(int index, ArchiveEntry& record)
{
    if (const ArchiveResult moved = moveTo(index))
        return moved;
    unz_file_info64 info{};
    char storedName[kStoredNameLimit + 1] = {};
    if (unzGetCurrentFileInfo64(m_zip.get(), &info, storedName, kStoredNameLimit, nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return kArchiveHeaderMismatch;
    m_currentEncrypted = (info.flag & kEncryptedFlag) != 0;
    m_currentMethod = info.compression_method;
    QByteArray extra;
    if (const ArchiveResult read = readLocalExtraField(extra))
        return read;
    closeEntryData();

    const qsizetype nameLength = qstrnlen(storedName, kStoredNameLimit);
    EntryTimes times;
    times.modification = FileTimeFromDosDate(static_cast<quint32>(info.dosDate));
    times.access = times.creation = times.modification;
    ApplyExtendedTimestamp(extra, times);

    record = ArchiveEntry{};
    record.index = index;
    record.name = CleanEntryName(QString::fromUtf8(storedName, nameLength));
    record.attributes =
        WindowsAttributes(int((info.version >> 8) & 0xFF), static_cast<quint32>(info.external_fa));
    record.accessTime = times.access;
    record.creationTime = times.creation;
    record.modificationTime = times.modification;
    record.compressedSize = static_cast<qint32>(info.compressed_size);
    record.uncompressedSize = static_cast<qint32>(info.uncompressed_size);
    m_lastRecord = record;
    return kArchiveOk;
}

ArchiveResult ArchiveReader::entry(int index, ArchiveEntry& record)
{
    if (!m_zip.isOpen() || index < -1 || index >= m_count)
        return kArchiveBadIndex;
    if (index == -1) {
        record = ArchiveEntry{};
        record.index = m_count;
        return kArchiveOk;
    }
    if (m_lastRecord && m_lastRecord->index == index) {
        closeEntryData();
        record = *m_lastRecord;
        return kArchiveOk;
    }
    return buildRecord(index, record);
}

std::optional<QString> ArchiveReader::targetPath(const QString& destination) const
{
    if (IsAbsoluteDestination(destination)) {
        // Drive letters mean nothing here; a leading separator is a real path.
        if (destination.size() >= 2 && destination[1] == u':')
            return std::nullopt;
        return NativePath(destination);
    }
    if (!StaysInside(m_baseDirectory, destination))
        return std::nullopt;
    return NativePath(m_baseDirectory + destination);
}

ArchiveResult ArchiveReader::extract(int index, const QString& destination)
{
    if (!m_zip.isOpen() || index < 0 || index >= m_count)
        return kArchiveBadIndex;
    ArchiveEntry record;
    if (const ArchiveResult built = buildRecord(index, record))
        return built;
    const std::optional<QString> target = targetPath(destination);
    if (!target) {
        qCWarning(lcArchive) << "archive entry" << index << "refused: destination" << destination
                             << "leaves" << m_baseDirectory;
        return kArchiveUnsafeName;
    }
    const bool absolute = IsAbsoluteDestination(destination);
    const QString base = absolute ? QString() : m_baseDirectory;
    if (record.isDirectory()) {
        MakeDirectories(base, destination);
        return QFileInfo(*target).isDir() ? kArchiveOk : kArchiveCannotOpen;
    }
    if (m_currentEncrypted) // never tried: there is no password to give
        return kArchiveEncrypted;
    // minizip hands out the packed bytes of methods it cannot undo, unchecked.
    if (m_currentMethod != kStored && m_currentMethod != Z_DEFLATED)
        return kArchiveDataCorrupt;
    const qsizetype split = std::max(destination.lastIndexOf(u'/'), destination.lastIndexOf(u'\\'));
    if (split >= 0)
        MakeDirectories(base, destination.left(split + 1));
    else if (!absolute)
        MakeDirectories(base, QString());
    return extractFile(record, *target);
}

ArchiveResult ArchiveReader::copyEntryData(QSaveFile& file)
{
    if (!m_buffer)
        m_buffer = std::make_unique<char[]>(kOutputBufferSize);
    if (unzOpenCurrentFilePassword(m_zip.get(), nullptr) != UNZ_OK)
        return kArchiveHeaderMismatch;
    m_openIndex = m_currentIndex;
    for (;;) {
        const int read =
            unzReadCurrentFile(m_zip.get(), m_buffer.get(), unsigned(kOutputBufferSize));
        if (read < 0)
            return kArchiveDataCorrupt;
        if (read == 0)
            return unzeof(m_zip.get()) == 1 ? kArchiveOk : kArchiveDataCorrupt;
        if (file.write(m_buffer.get(), read) != read)
            return kArchiveWriteFailed;
    }
}

ArchiveResult ArchiveReader::extractFile(const ArchiveEntry& record, const QString& target)
{
    // A temporary file renamed into place: a failed extraction never leaves
    // a half-written file over a good one.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return kArchiveCannotOpen;
    file.setPermissions(PermissionsFor(record.attributes));
    if (const ArchiveResult copied = copyEntryData(file)) {
        closeEntryData();
        file.cancelWriting();
        return copied;
    }
    if (closeEntryData() != kArchiveOk) {
        qCWarning(lcArchive) << "archive entry" << record.index << "failed its CRC-32 check";
        file.cancelWriting();
        return kArchiveDataCorrupt;
    }
    if (!file.flush())
        return kArchiveWriteFailed;
    // Linux keeps no creation time that a program may set.
    file.setFileTime(DateTimeFromFileTime(record.accessTime), QFileDevice::FileAccessTime);
    file.setFileTime(DateTimeFromFileTime(record.modificationTime),
                     QFileDevice::FileModificationTime);
    return file.commit() ? kArchiveOk : kArchiveWriteFailed;
}

void ArchiveReader::close()
{
    closeEntryData();
    m_zip.reset();
    m_buffer.reset();
    m_lastRecord.reset();
    m_count = 0;
    m_block = {};
}

std::unique_ptr<ArchiveReader> OpenArchive(QByteArrayView block)
{
    auto reader = std::make_unique<ArchiveReader>();
    if (reader->open(block) != kArchiveOk)
        return nullptr;
    return reader;
}

void SetBaseDirectory(ArchiveReader* reader, const QString& directory)
{
    if (reader)
        reader->setBaseDirectory(directory);
}

ArchiveResult GetArchiveEntry(ArchiveReader* reader, int index, ArchiveEntry& record)
{
    return reader ? reader->entry(index, record) : kArchiveBadIndex;
}

ArchiveResult ExtractArchiveEntry(ArchiveReader* reader, int index, const QString& destination)
{
    return reader ? reader->extract(index, destination) : kArchiveBadIndex;
}

void CloseArchive(std::unique_ptr<ArchiveReader> reader)
{
    if (reader)
        reader->close();
}

} // namespace launcher

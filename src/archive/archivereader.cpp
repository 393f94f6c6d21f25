/*
 * Reads the entries of a ZIP archive held in memory through minizip and writes them out as files
 * or folders under a base directory. open() gives minizip the memory-block I/O functions and the
 * address of m_block. Every lookup then goes through moveTo(), which steps minizip's cursor
 * forward one entry at a time and remembers how far the walk can get. buildRecord() turns the
 * central record and local extra field under the cursor into an ArchiveEntry, and leaves that
 * entry's encryption flag and method in members that extract() reads next. extract() resolves the
 * destination against the base, creates the parent folders, and copies the data into a QSaveFile
 * that is committed only after the CRC check passes.
 */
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

// Room for the stored name without its terminator. The buffer has one more zero byte, so the name
// always ends in a zero, and longer names come back cut to this length.
constexpr int kStoredNameLimit = 259;
// Bit 0 of the ZIP general-purpose flag marks an encrypted entry.
constexpr uLong kEncryptedFlag = 0x1;
constexpr uLong kStored = 0;

// Gives a base that a relative name can be joined to by plain concatenation: "/srv/g" becomes
// "/srv/g/", while "/srv/g/" or "C:\g\" stay as they are.
QString withTrailingSeparator(const QString& directory)
{
    if (directory.endsWith(u'\\') || directory.endsWith(u'/'))
        return directory;
    return directory + u'/';
}

} // namespace

ArchiveStatus ArchiveReader::open(QByteArrayView block)
{
    // Checked before m_block is touched, so the block an open archive reads from is not replaced
    // under it.
    if (m_zip.isOpen())
        return archiveFailure(ArchiveError::AlreadyOpen);
    m_block.bytes = block;
    // The address of m_block serves as minizip's path; the stream copies only the view, so the
    // bytes themselves must live until close().
    zlib_filefunc64_def functions = memoryZipFunctions();
    m_zip.reset(unzOpen2_64(&m_block, &functions));
    unz_global_info64 info{};
    // Entry counts above 0x7FFFFFFF are refused so that m_count and every index fit in an int.
    if (!m_zip.isOpen() || unzGetGlobalInfo64(m_zip.get(), &info) != UNZ_OK ||
        info.number_entry > 0x7FFFFFFF) {
        m_zip.reset();
        return archiveFailure(ArchiveError::CannotOpen);
    }
    m_count = static_cast<int>(info.number_entry);
    // A fresh archive starts with every index reachable, minizip standing on entry 0, no entry
    // data open and no cached record.
    m_reachable = m_count;
    m_currentIndex = 0;
    m_openIndex = -1;
    m_lastRecord.reset();
    // Each open() resets the base to the current directory, so setBaseDirectory() has to come
    // after open().
    m_baseDirectory = withTrailingSeparator(QDir::currentPath());
    return success();
}

void ArchiveReader::setBaseDirectory(const QString& directory)
{
    m_baseDirectory = withTrailingSeparator(directory);
}

void ArchiveReader::abandonEntryData()
{
    // Returns at once when no entry data is open, so callers may call it whether or not an entry
    // is open.
    if (m_openIndex < 0)
        return;
    // Cleared before closing, so the entry counts as closed whatever unzCloseCurrentFile returns;
    // that result is ignored.
    m_openIndex = -1;
    // Left before its data was read: there is no CRC to check yet.
    unzCloseCurrentFile(m_zip.get());
}

ArchiveStatus ArchiveReader::finishEntryData()
{
    if (m_openIndex < 0)
        return success();
    m_openIndex = -1;
    // Only UNZ_CRCERROR becomes DataCorrupt; every other close result counts as success.
    if (unzCloseCurrentFile(m_zip.get()) == UNZ_CRCERROR)
        return archiveFailure(ArchiveError::DataCorrupt);
    return success();
}

ArchiveStatus ArchiveReader::moveTo(int index)
{
    // Any entry left open from earlier is closed without a CRC check before the cursor moves.
    abandonEntryData();
    // No walk gets past a central record that cannot be read; trying again
    // for every later index would make listing a broken archive quadratic.
    if (index >= m_reachable)
        return archiveFailure(ArchiveError::HeaderMismatch);
    // After a failed step minizip may stand on the broken record, not on
    // ours: the next move starts over from the first entry.
    if (index < m_currentIndex) {
        m_currentIndex = m_count;
        if (unzGoToFirstFile(m_zip.get()) != UNZ_OK) {
            // The first record itself cannot be reached, so from now on every index fails the
            // check above.
            m_reachable = 0;
            return archiveFailure(ArchiveError::HeaderMismatch);
        }
        m_currentIndex = 0;
    }
    while (m_currentIndex < index) {
        if (unzGoToNextFile(m_zip.get()) != UNZ_OK) {
            // Example: with ten entries and record 4 unreadable, the step from 3 fails and
            // m_reachable becomes 4. Indexes 0 to 3 still work, and 4 to 9 fail at once. Setting
            // m_currentIndex to m_count forces the next move to restart from the first entry.
            m_reachable = m_currentIndex + 1;
            m_currentIndex = m_count;
            return archiveFailure(ArchiveError::HeaderMismatch);
        }
        ++m_currentIndex;
    }
    return success();
}

ArchiveResult<QByteArray> ArchiveReader::readLocalExtraField()
{
    // minizip checks the local header against the central record here.
    if (unzOpenCurrentFilePassword(m_zip.get(), nullptr) != UNZ_OK)
        return archiveFailure(ArchiveError::HeaderMismatch);
    // Recorded so that abandonEntryData() or finishEntryData() later closes this entry.
    m_openIndex = m_currentIndex;
    // A null buffer asks only for the field's size. A second call then fills a buffer of that
    // size, and any count other than the size is treated as unreadable.
    const int size = unzGetLocalExtrafield(m_zip.get(), nullptr, 0);
    if (size < 0)
        return archiveFailure(ArchiveError::ExtraFieldUnreadable);
    QByteArray extra(size, '\0');
    if (size > 0 && unzGetLocalExtrafield(m_zip.get(), extra.data(), unsigned(size)) != size)
        return archiveFailure(ArchiveError::ExtraFieldUnreadable);
    return extra;
}

// Positions minizip on index and builds a fresh record from its central header and local extra
// field. It leaves the entry's encryption flag and method in members for extract(), and caches the
// record.
ArchiveResult<ArchiveEntry> ArchiveReader::buildRecord(int index)
{
    if (const ArchiveStatus moved = moveTo(index); !moved)
        return moved.error();
    unz_file_info64 info{};
    char storedName[kStoredNameLimit + 1] = {};
    // Only the name is wanted; the extra-field and comment buffers are passed as null with size 0.
    if (unzGetCurrentFileInfo64(m_zip.get(), &info, storedName, kStoredNameLimit, nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return archiveFailure(ArchiveError::HeaderMismatch);
    m_currentEncrypted = (info.flag & kEncryptedFlag) != 0;
    m_currentMethod = info.compression_method;
    const ArchiveResult<QByteArray> extra = readLocalExtraField();
    if (!extra)
        return extra.error();
    // The local header was opened only to read its extra field. Closing now, with no data read,
    // skips the CRC check.
    abandonEntryData();

    const qsizetype nameLength = qstrnlen(storedName, kStoredNameLimit);
    EntryTimes times;
    // All three times start from the DOS stamp; a UT extra field may replace any of them.
    times.modification = fileTimeFromDosDate(static_cast<quint32>(info.dosDate));
    times.access = times.creation = times.modification;
    applyExtendedTimestamp(extra.value(), times);

    ArchiveEntry record;
    record.index = index;
    record.name = cleanEntryName(QString::fromUtf8(storedName, nameLength));
    // The high byte of version-made-by names the host system, which decides how the external
    // attributes are read.
    record.attributes =
        windowsAttributes(int((info.version >> 8) & 0xFF), static_cast<quint32>(info.external_fa));
    record.accessTime = times.access;
    record.creationTime = times.creation;
    record.modificationTime = times.modification;
    record.compressedSize = static_cast<qint32>(info.compressed_size);
    record.uncompressedSize = static_cast<qint32>(info.uncompressed_size);
    // Cached so that asking entry() again for the same index needs no walk.
    m_lastRecord = record;
    return record;
}

ArchiveResult<ArchiveEntry> ArchiveReader::entry(int index)
{
    // Index -1 passes this check only to ask for the count.
    if (!m_zip.isOpen() || index < -1 || index >= m_count)
        return archiveFailure(ArchiveError::BadIndex);
    if (index == -1) {
        ArchiveEntry count;
        count.index = m_count;
        return count;
    }
    // A cache hit skips moveTo() and returns the stored copy, though it still closes any entry
    // data left open.
    if (m_lastRecord && m_lastRecord->index == index) {
        abandonEntryData();
        return *m_lastRecord;
    }
    return buildRecord(index);
}

// Turns a destination into the path to write, or nothing when it must be refused. A drive-letter
// destination is refused. One with a leading separator is used as it stands, without the base
// check. A relative one must stay inside the base once ".." is resolved.
std::optional<QString> ArchiveReader::targetPath(const QString& destination) const
{
    if (isAbsoluteDestination(destination)) {
        // Drive letters mean nothing here; a leading separator is a real path.
        if (destination.size() >= 2 && destination[1] == u':')
            return std::nullopt;
        return nativePath(destination);
    }
    if (!staysInside(m_baseDirectory, destination))
        return std::nullopt;
    // Example: base "/srv/g/" with "data/a.txt" gives /srv/g/data/a.txt in native form, while
    // "../a.txt" is refused.
    return nativePath(m_baseDirectory + destination);
}

ArchiveStatus ArchiveReader::extract(int index, const QString& destination)
{
    if (!m_zip.isOpen() || index < 0 || index >= m_count)
        return archiveFailure(ArchiveError::BadIndex);
    // Always rebuilt rather than taken from the cache, because the rebuild also positions minizip
    // on the entry and sets m_currentEncrypted and m_currentMethod for the checks below.
    const ArchiveResult<ArchiveEntry> record = buildRecord(index);
    if (!record)
        return record.error();
    const std::optional<QString> target = targetPath(destination);
    if (!target) {
        qCWarning(lcArchive) << "archive entry" << index << "refused: destination" << destination
                             << "leaves" << m_baseDirectory;
        return archiveFailure(ArchiveError::UnsafeName);
    }
    const bool absolute = isAbsoluteDestination(destination);
    // Absolute destinations are built from the root, so the folder maker gets no base.
    const QString base = absolute ? QString() : m_baseDirectory;
    // Folder entries only create the folder chain; success means a folder now stands at the
    // target, whether it was made now or before.
    if (record.value().isDirectory()) {
        makeDirectories(base, destination);
        if (!QFileInfo(*target).isDir())
            return archiveFailure(ArchiveError::CannotOpen);
        return success();
    }
    if (m_currentEncrypted) // never tried: there is no password to give
        return archiveFailure(ArchiveError::Encrypted);
    // minizip hands out the packed bytes of methods it cannot undo, unchecked.
    if (m_currentMethod != kStored && m_currentMethod != Z_DEFLATED)
        return archiveFailure(ArchiveError::DataCorrupt);
    // The last separator of either kind splits off the parent folders: for "a/b\c.txt" the part
    // "a/b\" is created under the base.
    const qsizetype split = std::max(destination.lastIndexOf(u'/'), destination.lastIndexOf(u'\\'));
    // A bare relative name has no parent of its own but still needs the base folder to exist. An
    // absolute name always contains a separator here, since drive letters were refused above.
    if (split >= 0)
        makeDirectories(base, destination.left(split + 1));
    else if (!absolute)
        makeDirectories(base, QString());
    return extractFile(record.value(), *target);
}

// Opens the entry under the cursor again and streams its uncompressed bytes into file through one
// buffer, which is allocated on first use and kept until close(). The entry is left open on every
// return, so the caller decides whether the CRC gets checked.
ArchiveStatus ArchiveReader::copyEntryData(QSaveFile& file)
{
    if (!m_buffer)
        m_buffer = std::make_unique<char[]>(kOutputBufferSize);
    if (unzOpenCurrentFilePassword(m_zip.get(), nullptr) != UNZ_OK)
        return archiveFailure(ArchiveError::HeaderMismatch);
    m_openIndex = m_currentIndex;
    for (;;) {
        const int read =
            unzReadCurrentFile(m_zip.get(), m_buffer.get(), unsigned(kOutputBufferSize));
        if (read < 0)
            return archiveFailure(ArchiveError::DataCorrupt);
        if (read == 0) {
            // A zero-length read before the end of the entry means the data ended early.
            if (unzeof(m_zip.get()) != 1)
                return archiveFailure(ArchiveError::DataCorrupt);
            return success();
        }
        if (file.write(m_buffer.get(), read) != read)
            return archiveFailure(ArchiveError::WriteFailed);
    }
}

// Writes one file entry to target. It copies the data, checks the CRC and sets the times, and only
// then renames the temporary file over target.
ArchiveStatus ArchiveReader::extractFile(const ArchiveEntry& record, const QString& target)
{
    // A temporary file renamed into place: a failed extraction never leaves
    // a half-written file over a good one.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return archiveFailure(ArchiveError::CannotOpen);
    file.setPermissions(permissionsFor(record.attributes));
    if (ArchiveStatus copied = copyEntryData(file); !copied) {
        // The copy stopped before the end, so the entry is closed without a CRC check and the
        // temporary file is discarded.
        abandonEntryData();
        file.cancelWriting();
        return copied;
    }
    // Closing an entry whose data was read to the end is where minizip checks the CRC.
    if (!finishEntryData()) {
        qCWarning(lcArchive) << "archive entry" << record.index << "failed its CRC-32 check";
        file.cancelWriting();
        return archiveFailure(ArchiveError::DataCorrupt);
    }
    // Flushed first, so that buffered data written later does not change the times set below.
    if (!file.flush())
        return archiveFailure(ArchiveError::WriteFailed);
    // Linux keeps no creation time that a program may set.
    file.setFileTime(dateTimeFromFileTime(record.accessTime), QFileDevice::FileAccessTime);
    file.setFileTime(dateTimeFromFileTime(record.modificationTime),
                     QFileDevice::FileModificationTime);
    if (!file.commit())
        return archiveFailure(ArchiveError::WriteFailed);
    return success();
}

// Closes any open entry while the handle still exists, then the handle, whose close also frees the
// memory stream, and only then drops the block view.
void ArchiveReader::close()
{
    abandonEntryData();
    m_zip.reset();
    m_buffer.reset();
    m_lastRecord.reset();
    // With m_count at 0 and no handle, entry() and extract() return BadIndex until open() runs
    // again.
    m_count = 0;
    m_block = {};
}

// Makes a reader and opens block with it; on failure the reader is destroyed and only the error is
// returned.
ArchiveResult<std::unique_ptr<ArchiveReader>> openArchive(QByteArrayView block)
{
    auto reader = std::make_unique<ArchiveReader>();
    if (const ArchiveStatus opened = reader->open(block); !opened)
        return opened.error();
    return reader;
}

ArchiveResult<ArchiveEntry> archiveEntry(ArchiveReader* reader, int index)
{
    // A null reader is reported as BadIndex, the same code as an index out of range.
    if (!reader)
        return archiveFailure(ArchiveError::BadIndex);
    return reader->entry(index);
}

ArchiveStatus extractArchiveEntry(ArchiveReader* reader, int index, const QString& destination)
{
    if (!reader)
        return archiveFailure(ArchiveError::BadIndex);
    return reader->extract(index, destination);
}

} // namespace launcher

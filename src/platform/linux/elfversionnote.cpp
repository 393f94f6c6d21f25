#include "platform/versionnote.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <functional>

namespace launcher {
namespace {

// The freedesktop package metadata note: owner "FDO", a JSON object.
constexpr char kOwner[] = "FDO"; // with its NUL: 4 bytes
constexpr quint32 kPackageMetadataType = 0xcafe1a7e;
const QString kVersionKey = QStringLiteral("version");
constexpr quint32 kSectionNote = 7;

using ReadAt = std::function<QByteArray(qint64 offset, qint64 length)>;

// Reads the fixed-width fields of one ELF file, 32 or 64 bits, either byte order.
class ElfReader
{
public:
    explicit ElfReader(ReadAt readAt) : m_readAt(std::move(readAt)) {}

    bool readHeader()
    {
        m_header = m_readAt(0, 64);
        if (m_header.size() < 52 || !m_header.startsWith("\x7f"
                                                         "ELF"))
            return false;
        m_is64 = m_header[4] == 2;
        m_bigEndian = m_header[5] == 2;
        if ((m_header[4] != 1 && !m_is64) || (m_header[5] != 1 && !m_bigEndian))
            return false;
        return !m_is64 || m_header.size() >= 64;
    }

    // Calls visit(offset, size) for every note section.
    void forEachNoteSection(const std::function<bool(qint64, qint64)>& visit)
    {
        const quint64 shoff = m_is64 ? word(m_header, 0x28, 8) : word(m_header, 0x20, 4);
        const quint64 shentsize = word(m_header, m_is64 ? 0x3A : 0x2E, 2);
        const quint64 shnum = word(m_header, m_is64 ? 0x3C : 0x30, 2);
        // Real section headers are 40 or 64 bytes; anything far larger is not ours.
        if (shoff == 0 || shentsize < (m_is64 ? 64u : 40u) || shentsize > 256 || shnum > 4096)
            return;
        const QByteArray table =
            m_readAt(static_cast<qint64>(shoff), static_cast<qint64>(shentsize * shnum));
        if (static_cast<quint64>(table.size()) != shentsize * shnum)
            return;
        for (quint64 i = 0; i < shnum; ++i) {
            const qint64 base = static_cast<qint64>(i * shentsize);
            if (word(table, base + 4, 4) != kSectionNote)
                continue;
            const quint64 offset =
                m_is64 ? word(table, base + 0x18, 8) : word(table, base + 0x10, 4);
            const quint64 size = m_is64 ? word(table, base + 0x20, 8) : word(table, base + 0x14, 4);
            if (size > 1 << 20)
                continue;
            if (visit(static_cast<qint64>(offset), static_cast<qint64>(size)))
                return;
        }
    }

    quint64 word(const QByteArray& bytes, qint64 at, int width) const
    {
        quint64 value = 0;
        for (int i = 0; i < width; ++i) {
            const int index = m_bigEndian ? i : width - 1 - i;
            value = (value << 8) | static_cast<quint8>(bytes.at(at + index));
        }
        return value;
    }

private:
    ReadAt m_readAt;
    QByteArray m_header;
    bool m_is64 = false;
    bool m_bigEndian = false;
};

constexpr quint64 align4(quint64 n)
{
    return (n + 3) & ~quint64(3);
}

std::optional<VersionNoteSlot> findSlot(ElfReader& elf, const ReadAt& readAt)
{
    std::optional<VersionNoteSlot> found;
    elf.forEachNoteSection([&](qint64 sectionOffset, qint64 sectionSize) {
        const QByteArray notes = readAt(sectionOffset, sectionSize);
        quint64 at = 0;
        const auto size = static_cast<quint64>(notes.size());
        while (at + 12 <= size) {
            const quint64 nameSize = elf.word(notes, static_cast<qint64>(at), 4);
            const quint64 descSize = elf.word(notes, static_cast<qint64>(at + 4), 4);
            const quint64 type = elf.word(notes, static_cast<qint64>(at + 8), 4);
            const quint64 nameAt = at + 12;
            const quint64 descAt = nameAt + align4(nameSize);
            if (nameSize > size || descSize > size || descAt + descSize > size)
                return false;
            if (type == kPackageMetadataType && nameSize == sizeof kOwner &&
                std::memcmp(notes.constData() + nameAt, kOwner, sizeof kOwner) == 0) {
                found = VersionNoteSlot{sectionOffset + static_cast<qint64>(descAt),
                                        static_cast<qint64>(descSize)};
                return true;
            }
            at = descAt + align4(descSize);
        }
        return false;
    });
    return found;
}

std::optional<VersionNoteSlot> slotOf(const ReadAt& readAt)
{
    ElfReader elf(readAt);
    if (!elf.readHeader())
        return std::nullopt;
    return findSlot(elf, readAt);
}

// The note's JSON: the slot's bytes up to the first NUL.
QByteArray slotText(const ReadAt& readAt, const VersionNoteSlot& slot)
{
    QByteArray text = readAt(slot.offset, slot.capacity);
    const qsizetype end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    return text;
}

std::optional<QJsonObject> parseMetadata(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QString> noteText(const ReadAt& readAt)
{
    const std::optional<VersionNoteSlot> slot = slotOf(readAt);
    if (!slot)
        return std::nullopt;
    const std::optional<QJsonObject> metadata = parseMetadata(slotText(readAt, *slot));
    if (!metadata || !metadata->value(kVersionKey).isString())
        return std::nullopt;
    return metadata->value(kVersionKey).toString();
}

ReadAt imageReader(const QByteArray& image)
{
    return [&image](qint64 offset, qint64 length) {
        if (offset < 0 || length < 0 || offset > image.size())
            return QByteArray();
        return image.mid(offset, length);
    };
}

} // namespace

std::optional<VersionNoteSlot> findVersionNoteSlot(const QByteArray& elfImage)
{
    return slotOf(imageReader(elfImage));
}

Status stampVersionNote(QByteArray& elfImage, const QByteArray& version)
{
    const std::optional<VersionNoteSlot> slot = findVersionNoteSlot(elfImage);
    if (!slot)
        return fail(ErrorCode::NotFound, QStringLiteral("no package metadata note"));
    std::optional<QJsonObject> metadata = parseMetadata(slotText(imageReader(elfImage), *slot));
    if (!metadata)
        return fail(ErrorCode::InvalidInput, QStringLiteral("the note holds no JSON object"));
    metadata->insert(kVersionKey, QString::fromUtf8(version));
    const QByteArray text = QJsonDocument(*metadata).toJson(QJsonDocument::Compact);
    if (text.size() >= slot->capacity)
        return fail(
            ErrorCode::InvalidInput,
            QStringLiteral("the version does not fit the note's %1 bytes").arg(slot->capacity));
    elfImage.replace(slot->offset, slot->capacity, text.leftJustified(slot->capacity, '\0'));
    return success();
}

std::optional<QString> readVersionNote(const QByteArray& elfImage)
{
    return noteText(imageReader(elfImage));
}

std::optional<QString> readVersionNote(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return noteText([&file](qint64 offset, qint64 length) {
        if (offset < 0 || length < 0 || !file.seek(offset))
            return QByteArray();
        return file.read(length);
    });
}

} // namespace launcher

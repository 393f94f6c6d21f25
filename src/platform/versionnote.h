#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace launcher {

// The version text carried in an executable's version note, or nothing when
// the file is no executable of ours (not ELF, no note, unreadable).
std::optional<QString> ReadVersionNote(const QString& path);
// The same for an executable held in memory.
std::optional<QString> ReadVersionNote(const QByteArray& elfImage);

// Offset and capacity of the version text inside an executable's note, so a
// tool can stamp another version into a copy. Nothing when there is no note.
struct VersionNoteSlot
{
    qint64 offset = 0;
    qint64 capacity = 0;
};
std::optional<VersionNoteSlot> FindVersionNoteSlot(const QByteArray& elfImage);

// Writes version into the image's note; false when there is no note or the
// text does not fit.
bool StampVersionNote(QByteArray& elfImage, const QByteArray& version);

} // namespace launcher

#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace launcher {

inline constexpr char16_t kNoVersionText[] = u"None VerSion Supprot";

// The version text of an executable: empty when nothing exists at path,
// "None VerSion Supprot" when it carries no version note of ours.
QString fileVersionText(const QString& path);

// The version text carried in an executable's package metadata note (ELF
// note "FDO", type 0xcafe1a7e, a JSON object with "version"), or nothing when
// the file is no executable of ours (not ELF, no note, no version, unreadable).
std::optional<QString> readVersionNote(const QString& path);
// The same for an executable held in memory.
std::optional<QString> readVersionNote(const QByteArray& elfImage);

// Offset and capacity of the note's JSON inside an executable, so a tool can
// stamp another version into a copy. Nothing when there is no note.
struct VersionNoteSlot
{
    qint64 offset = 0;
    qint64 capacity = 0;
};
std::optional<VersionNoteSlot> findVersionNoteSlot(const QByteArray& elfImage);

// Writes version into the image's note, keeping its other keys. Fails when
// there is no note, its JSON is unreadable or the new JSON does not fit.
Status stampVersionNote(QByteArray& elfImage, const QByteArray& version);

} // namespace launcher

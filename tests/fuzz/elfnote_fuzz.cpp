// The version note reader on any bytes: a note slot lies inside the file,
// and a version stamped into it reads back without changing the file's size.
//
// Input: the executable's bytes.
#include "fuzzcheck.h"
#include "platform/versionnote.h"

using namespace launcher;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray image(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)readVersionNote(image);
    const std::optional<VersionNoteSlot> slot = findVersionNoteSlot(image);
    if (!slot)
        return 0;
    fuzzsupport::check(slot->offset >= 0 && slot->capacity >= 0 &&
                           slot->offset + slot->capacity <= image.size(),
                       "the note slot lies inside the file");
    QByteArray stamped = image;
    if (!stampVersionNote(stamped, "9.8.7.6"))
        return 0;
    fuzzsupport::check(stamped.size() == image.size(), "stamping keeps the file's size");
    fuzzsupport::check(readVersionNote(stamped) == QStringLiteral("9.8.7.6"),
                       "a stamped version reads back");
    return 0;
}

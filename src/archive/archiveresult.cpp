/*
 * Builds archive errors whose message is a fixed description of the code, followed by the code in
 * hex.
 */
#include "archive/archiveresult.h"

namespace launcher {
namespace {

QString describe(ArchiveError code)
{
    switch (code) {
    case ArchiveError::CannotOpen:
        return QStringLiteral("cannot open the archive or the output file");
    case ArchiveError::WriteFailed:
        return QStringLiteral("cannot write the output file");
    case ArchiveError::HeaderMismatch:
        return QStringLiteral("local header does not match the central record");
    case ArchiveError::ExtraFieldUnreadable:
        return QStringLiteral("local extra field cannot be read");
    case ArchiveError::Encrypted:
        return QStringLiteral("entry is encrypted");
    case ArchiveError::BadIndex:
        return QStringLiteral("no archive or entry index out of range");
    case ArchiveError::UnsafeName:
        return QStringLiteral("destination leaves the base folder");
    case ArchiveError::AlreadyOpen:
        return QStringLiteral("an archive is open already");
    case ArchiveError::DataCorrupt:
        return QStringLiteral("entry data is damaged");
    }
    // Values outside the enum fall through the switch to this generic text.
    return QStringLiteral("unknown archive error");
}

} // namespace

Error<ArchiveError> archiveFailure(ArchiveError code)
{
    // Example: DataCorrupt gives "entry data is damaged (0x5000000)"; the number is lower-case hex
    // with no leading zeros.
    return fail(code, describe(code) + QStringLiteral(" (0x%1)").arg(quint32(code), 0, 16));
}

} // namespace launcher

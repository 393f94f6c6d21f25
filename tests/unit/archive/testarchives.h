#pragma once

#include "archive/archiveentry.h"
#include "archive/archiveresult.h"
#include "support/filebytes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <ostream>

namespace launcher {
inline void PrintTo(ArchiveError error, std::ostream* os)
{
    *os << "0x" << std::hex << static_cast<quint32>(error) << std::dec;
}
} // namespace launcher

namespace testarchives {

// What a reader call gave: nothing on success, otherwise its error.
using Outcome = std::optional<launcher::ArchiveError>;
inline constexpr Outcome kOk = std::nullopt;

template <typename T> Outcome outcome(const launcher::ArchiveResult<T>& result)
{
    return result ? kOk : Outcome(result.errorCode());
}

// For ASSERT_TRUE: copies the record out of a result, or says why there is none.
inline ::testing::AssertionResult
takeRecord(const launcher::ArchiveResult<launcher::ArchiveEntry>& result,
           launcher::ArchiveEntry& record)
{
    if (!result)
        return ::testing::AssertionFailure() << result.errorText().toStdString();
    record = result.value();
    return ::testing::AssertionSuccess();
}

// An archive written by Python's zipfile from a list of entry descriptions
// (see makezip.py).
QByteArray makeWithPython(const QJsonArray& entries);

// Field offsets inside the headers of one entry.
namespace local {
inline constexpr int kFlags = 6, kMethod = 8, kCrc = 14, kCompressedSize = 18,
                     kUncompressedSize = 22, kNameLength = 26, kSize = 30;
}
namespace central {
inline constexpr int kVersionMadeBy = 4, kFlags = 8, kMethod = 10, kCrc = 16, kCompressedSize = 20,
                     kUncompressedSize = 24, kExternalAttributes = 38;
}

// Where the headers of entry index start in an archive.
qsizetype centralHeaderOffset(const QByteArray& zip, int index);
qsizetype localHeaderOffset(const QByteArray& zip, int index);
qsizetype dataOffset(const QByteArray& zip, int index);

quint32 read32(const QByteArray& bytes, qsizetype at);
void write16(QByteArray& bytes, qsizetype at, quint32 value);
void write32(QByteArray& bytes, qsizetype at, quint32 value);

} // namespace testarchives

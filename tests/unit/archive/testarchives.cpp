/*
 * Helpers for archive tests. makeWithPython has Python's zipfile write an archive from JSON entry
 * descriptions and returns its bytes. The offset helpers locate headers in raw bytes so tests can
 * read or patch single fields. They walk from the end-of-central-directory record to the central
 * directory, then to each entry's local header, then to its data, so each step depends on the one
 * before.
 */
#include "testarchives.h"

#include "support/processrunner.h"
#include "support/temphome.h"

#include <QFile>
#include <QJsonDocument>
#include <QtEndian>

#include <gtest/gtest.h>

namespace testarchives {

QByteArray makeWithPython(const QJsonArray& entries)
{
    // Gives each archive made during the run a distinct file name.
    static int counter = 0;
    const QString path = testsupport::makeTemporaryFolder(QStringLiteral("zip")) +
                         QStringLiteral("/made%1.zip").arg(++counter);
    const QString json = QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    const testsupport::ProcessResult result = testsupport::runCommand(
        QStringLiteral("python3"),
        {QStringLiteral(LAUNCHER_SOURCE_DIR "/tests/unit/archive/makezip.py"), path, json});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    return testsupport::readFileBytes(path);
}

quint32 read32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

static quint32 read16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

void write16(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToLittleEndian<quint16>(static_cast<quint16>(value), bytes.data() + at);
}

void write32(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

qsizetype centralHeaderOffset(const QByteArray& zip, int index)
{
    // Searching from the end finds the last end-of-central-directory signature; offset 16 in that
    // record holds where the central directory starts.
    const qsizetype eocd = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    qsizetype at = read32(zip, eocd + 16);
    for (int i = 0; i < index; ++i)
        at += 46 + read16(zip, at + 28) + read16(zip, at + 30) + read16(zip, at + 32);
    return at;
}

qsizetype localHeaderOffset(const QByteArray& zip, int index)
{
    // Offset 42 of a central header holds where that entry's local header starts.
    return read32(zip, centralHeaderOffset(zip, index) + 42);
}

qsizetype dataOffset(const QByteArray& zip, int index)
{
    const qsizetype at = localHeaderOffset(zip, index);
    // Data follows the 30-byte local header, the name and the local extra field. Both lengths are
    // read from the local header, since its extra field can differ from the central one.
    return at + local::kSize + read16(zip, at + 26) + read16(zip, at + 28);
}

} // namespace testarchives

#include "testarchives.h"

#include "support/processrunner.h"
#include "support/temphome.h"

#include <QFile>
#include <QJsonDocument>
#include <QtEndian>

#include <gtest/gtest.h>

namespace testarchives {

QByteArray MakeWithPython(const QJsonArray& entries)
{
    static int counter = 0;
    const QString path = testsupport::MakeTemporaryFolder(QStringLiteral("zip")) +
                         QStringLiteral("/made%1.zip").arg(++counter);
    const QString json = QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    const testsupport::ProcessResult result = testsupport::RunCommand(
        QStringLiteral("python3"),
        {QStringLiteral(LAUNCHER_SOURCE_DIR "/tests/unit/archive/makezip.py"), path, json});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    return testsupport::ReadFileBytes(path);
}

quint32 Read32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

static quint32 Read16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

void Write16(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToLittleEndian<quint16>(static_cast<quint16>(value), bytes.data() + at);
}

void Write32(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

qsizetype CentralHeaderOffset(const QByteArray& zip, int index)
{
    const qsizetype eocd = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    qsizetype at = Read32(zip, eocd + 16);
    for (int i = 0; i < index; ++i)
        at += 46 + Read16(zip, at + 28) + Read16(zip, at + 30) + Read16(zip, at + 32);
    return at;
}

qsizetype LocalHeaderOffset(const QByteArray& zip, int index)
{
    return Read32(zip, CentralHeaderOffset(zip, index) + 42);
}

qsizetype DataOffset(const QByteArray& zip, int index)
{
    const qsizetype at = LocalHeaderOffset(zip, index);
    return at + local::Size + Read16(zip, at + 26) + Read16(zip, at + 28);
}

} // namespace testarchives

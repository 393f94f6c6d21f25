// The archive the launcher carries: its bytes, what outside readers see in
// it, and what our reader makes of it.
#include "archive/archivereader.h"
#include "archive/entrymetadata.h"

#include "support/launcherprofile.h"
#include "support/processrunner.h"
#include "support/temphome.h"
#include "testarchives.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace launcher;
using namespace testarchives;
using testsupport::kDefaultSettings;
using testsupport::readFileBytes;

namespace {

const QString kResource = QStringLiteral(":/zip/269.zip");
const QString kCommitted = QStringLiteral(LAUNCHER_SOURCE_DIR "/res/zip/269.zip");
const QString kIconSource = QStringLiteral(LAUNCHER_SOURCE_DIR "/res/images/archive/uninstall.png");

// Python's zipfile describes every entry.
QJsonArray describeWithPython(const QString& zipPath)
{
    const QString script = QStringLiteral(
        "import json,sys,zipfile\n"
        "z=zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "print(json.dumps([dict(name=i.filename,system=i.create_system,attr=i.external_attr,"
        "time=list(i.date_time),size=i.file_size,method=i.compress_type,extra=i.extra.hex(),"
        "flags=i.flag_bits) for i in z.infolist()]))\n");
    const testsupport::ProcessResult result =
        testsupport::runCommand(QStringLiteral("python3"), {QStringLiteral("-c"), script, zipPath});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    return QJsonDocument::fromJson(result.output.toUtf8()).array();
}

qint64 localStamp(int y, int mo, int d, int h, int mi, int s)
{
    return fileTimeFromUnixSeconds(
        QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toSecsSinceEpoch());
}

} // namespace

// Packing needs no renderer: the same committed inputs give the same bytes
// on any machine.
TEST(EmbeddedArchive, IsTheCommittedFileAndTheToolMakesItAgainByteForByte)
{
    QResource resource(kResource);
    ASSERT_TRUE(resource.isValid());
    EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression); // read in place
    EXPECT_EQ(resource.uncompressedData(), readFileBytes(kCommitted));

    const QString fresh =
        testsupport::makeTemporaryFolder(QStringLiteral("regen")) + QStringLiteral("/269.zip");
    const testsupport::ProcessResult made =
        testsupport::runCommand(QStringLiteral(MAKE_ARCHIVE_EXE), {kIconSource, fresh});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    EXPECT_EQ(readFileBytes(fresh), readFileBytes(kCommitted))
        << "res/zip/269.zip is stale: run make-archive";
}

TEST(EmbeddedArchive, ToolRefusesAnIconThatIsNoSixteenPixelPng)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("badicon"));
    const QString notPng = folder + QStringLiteral("/text.png");
    ASSERT_TRUE(testsupport::writeFileBytes(notPng, "not a picture"));
    const QString wrongSize = QStringLiteral(LAUNCHER_SOURCE_DIR "/res/images/png/320.png");
    for (const QString& icon :
         QStringList{wrongSize, notPng, folder + QStringLiteral("/missing.png")}) {
        SCOPED_TRACE(icon.toStdString());
        const QString out = folder + QStringLiteral("/out.zip");
        const testsupport::ProcessResult made =
            testsupport::runCommand(QStringLiteral(MAKE_ARCHIVE_EXE), {icon, out});
        EXPECT_EQ(made.exitCode, 1) << made.output.toStdString();
        EXPECT_TRUE(made.output.contains(QStringLiteral("no readable 16x16 PNG")));
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(EmbeddedArchive, OutsideReadersSeeTwoDeflatedDosEntriesWithTheirStamps)
{
    const QJsonArray entries = describeWithPython(kCommitted);
    ASSERT_EQ(entries.size(), 2);
    const QString ntfsHeader = QStringLiteral("0a002000000000000100180000");
    struct Expected
    {
        QString name;
        QJsonArray time;
        int size;
    } expected[] = {{QStringLiteral("systemset.ini"), {2013, 11, 27, 9, 52, 6}, 137},
                    {QStringLiteral("uninstall.ico"), {2013, 11, 22, 11, 28, 40}, 1150}};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject e = entries[i].toObject();
        EXPECT_EQ(e[QStringLiteral("name")].toString(), expected[i].name);
        EXPECT_EQ(e[QStringLiteral("system")].toInt(), 0);
        EXPECT_EQ(e[QStringLiteral("attr")].toInt(), 0x2020);
        EXPECT_EQ(e[QStringLiteral("time")].toArray(), expected[i].time);
        EXPECT_EQ(e[QStringLiteral("size")].toInt(), expected[i].size);
        EXPECT_EQ(e[QStringLiteral("method")].toInt(), 8);
        EXPECT_EQ(e[QStringLiteral("flags")].toInt() & 1, 0);
    }
    EXPECT_EQ(entries[0].toObject()[QStringLiteral("extra")].toString(), QString());
    const QString iconExtra = entries[1].toObject()[QStringLiteral("extra")].toString();
    EXPECT_EQ(iconExtra.size(), 36 * 2);
    EXPECT_TRUE(iconExtra.startsWith(ntfsHeader)) << iconExtra.toStdString();

    const testsupport::ProcessResult unzip =
        testsupport::runCommand(QStringLiteral("unzip"), {QStringLiteral("-p"), kCommitted,
                                                          QStringLiteral("systemset.ini")});
    EXPECT_EQ(unzip.output.toUtf8(), kDefaultSettings);
}

TEST(EmbeddedArchive, OurReaderListsAndExtractsBothEntries)
{
    QResource resource(kResource);
    auto opened = openArchive(QByteArrayView(resource.data(), resource.size()));
    ASSERT_TRUE(opened) << opened.errorText().toStdString();
    ArchiveReader* reader = opened.value().get();
    const QString base = testsupport::makeTemporaryFolder(QStringLiteral("embedded"));
    reader->setBaseDirectory(base);
    ArchiveEntry count, ini, icon;
    ASSERT_TRUE(takeRecord(archiveEntry(reader, -1), count));
    EXPECT_EQ(count.index, 2);
    ASSERT_TRUE(takeRecord(archiveEntry(reader, 0), ini));
    ASSERT_TRUE(takeRecord(archiveEntry(reader, 1), icon));
    const qint64 iniTime = localStamp(2013, 11, 27, 9, 52, 6);
    // The icon's NTFS field is skipped: it keeps its DOS time.
    const qint64 iconTime = localStamp(2013, 11, 22, 11, 28, 40);
    EXPECT_EQ(ini, (ArchiveEntry{0, QStringLiteral("systemset.ini"), 0x20, iniTime, iniTime,
                                 iniTime, ini.compressedSize, 137}));
    EXPECT_EQ(icon, (ArchiveEntry{1, QStringLiteral("uninstall.ico"), 0x20, iconTime, iconTime,
                                  iconTime, icon.compressedSize, 1150}));
    EXPECT_EQ(outcome(extractArchiveEntry(reader, 0, ini.name)), kOk);
    EXPECT_EQ(outcome(extractArchiveEntry(reader, 1, icon.name)), kOk);
    reader->close();

    EXPECT_EQ(readFileBytes(base + QStringLiteral("/systemset.ini")), kDefaultSettings);
    const QByteArray ico = readFileBytes(base + QStringLiteral("/uninstall.ico"));
    ASSERT_EQ(ico.size(), 1150);
    // One 16x16 image of 32 bits per pixel.
    EXPECT_EQ(qFromLittleEndian<quint16>(ico.constData() + 2), 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(ico.constData() + 4), 1);
    EXPECT_EQ(ico[6], 16);
    EXPECT_EQ(ico[7], 16);
    EXPECT_EQ(qFromLittleEndian<quint16>(ico.constData() + 12), 32);
    EXPECT_EQ(qFromLittleEndian<quint32>(ico.constData() + 14), 1128u);
}

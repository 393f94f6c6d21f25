#include "archive/archivereader.h"
#include "archive/entrymetadata.h"

#include "support/processrunner.h"
#include "support/temphome.h"
#include "testarchives.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace launcher;
using namespace testarchives;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

namespace {

QJsonObject entry(const QString& name, const QString& data, const char* method = "deflated")
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("data"), data},
                       {QStringLiteral("method"), QString::fromLatin1(method)}};
}

QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A base folder "res" inside a sandbox, so escapes can be seen beside it.
class ArchiveReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sandbox = testsupport::makeTemporaryFolder(QStringLiteral("archive"));
        m_base = m_sandbox + QStringLiteral("/res");
    }

    std::unique_ptr<ArchiveReader> open(const QByteArray& zip)
    {
        m_zip = zip; // read in place: keep the bytes alive
        ArchiveResult<std::unique_ptr<ArchiveReader>> reader = openArchive(m_zip);
        if (!reader)
            return nullptr;
        reader.value()->setBaseDirectory(m_base);
        return std::move(reader).value();
    }

    QString m_sandbox, m_base;
    QByteArray m_zip;
};

} // namespace

TEST_F(ArchiveReaderTest, ExtractsStoredAndDeflatedEntriesOfAPythonArchiveIntoNewFolders)
{
    const QString big = QString(40000, u'x') + QStringLiteral("end"); // several output buffers
    auto reader =
        open(makeWithPython({entry(QStringLiteral("a.txt"), QStringLiteral("alpha"), "stored"),
                             entry(QStringLiteral("sub/dir/file.txt"), big),
                             entry(QStringLiteral("名字.txt"), QStringLiteral("名"))}));
    ASSERT_TRUE(reader);
    ArchiveEntry count;
    ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), -1), count));
    EXPECT_EQ(count, (ArchiveEntry{3, {}, 0, 0, 0, 0, 0, 0}));
    for (int i = 0; i < 3; ++i) {
        ArchiveEntry entry;
        ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), i), entry));
        EXPECT_EQ(outcome(extractArchiveEntry(reader.get(), i, entry.name)), kOk) << i;
    }
    EXPECT_EQ(readFileBytes(m_base + QStringLiteral("/a.txt")), QByteArray("alpha"));
    EXPECT_EQ(readFileBytes(m_base + QStringLiteral("/sub/dir/file.txt")), big.toUtf8());
    EXPECT_EQ(readFileBytes(m_base + QStringLiteral("/名字.txt")), QStringLiteral("名").toUtf8());
    EXPECT_EQ(filesUnder(m_sandbox),
              (QStringList{QStringLiteral("res/a.txt"), QStringLiteral("res/sub/dir/file.txt"),
                           QStringLiteral("res/名字.txt")}));
    reader->close();
}

TEST_F(ArchiveReaderTest, RecordsCarryCleanedNamesSizesAttributesAndTimes)
{
    QJsonObject readOnly =
        entry(QStringLiteral("C:\\dir\\ro.txt"), QStringLiteral("12345"), "stored");
    readOnly[QStringLiteral("external_attr")] = 0x21;
    readOnly[QStringLiteral("date_time")] = QJsonArray{2013, 11, 22, 11, 28, 40};
    auto reader = open(makeWithPython({readOnly}));
    ASSERT_TRUE(reader);
    ArchiveEntry entry;
    ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), 0), entry));
    const qint64 stamp = fileTimeFromUnixSeconds(
        QDateTime(QDate(2013, 11, 22), QTime(11, 28, 40), Qt::LocalTime).toSecsSinceEpoch());
    EXPECT_EQ(entry,
              (ArchiveEntry{0, QStringLiteral("dir\\ro.txt"), 0x21, stamp, stamp, stamp, 5, 5}));

    ASSERT_EQ(outcome(extractArchiveEntry(reader.get(), 0, entry.name)), kOk);
    const QFileInfo written(m_base + QStringLiteral("/dir/ro.txt"));
    EXPECT_EQ(written.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
              0);
    EXPECT_EQ(written.lastModified().toUTC(), dateTimeFromFileTime(stamp));
    EXPECT_EQ(written.lastRead().toUTC(), dateTimeFromFileTime(stamp));
}

TEST_F(ArchiveReaderTest, UtFieldsInTheLocalHeaderReplaceTheDosTime)
{
    // 13 data bytes with flags 7: all three times; 5 bytes with flags 7: modification only.
    QJsonObject full = entry(QStringLiteral("full"), QStringLiteral("1"));
    full[QStringLiteral("extra")] = QStringLiteral("55540d0007e8030000d0070000b80b0000");
    QJsonObject shortForm = entry(QStringLiteral("short"), QStringLiteral("2"));
    shortForm[QStringLiteral("extra")] = QStringLiteral("0a000400000000005554050007e8030000");
    auto reader = open(makeWithPython({full, shortForm}));
    ASSERT_TRUE(reader);
    ArchiveEntry entry;
    ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), 0), entry));
    EXPECT_EQ(entry.modificationTime, fileTimeFromUnixSeconds(1000));
    EXPECT_EQ(entry.accessTime, fileTimeFromUnixSeconds(2000));
    EXPECT_EQ(entry.creationTime, fileTimeFromUnixSeconds(3000));
    ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), 1), entry));
    const qint64 dos = fileTimeFromUnixSeconds(
        QDateTime(QDate(2020, 5, 17), QTime(14, 30, 10), Qt::LocalTime).toSecsSinceEpoch());
    EXPECT_EQ(entry.modificationTime, fileTimeFromUnixSeconds(1000));
    EXPECT_EQ(entry.accessTime, dos);
    EXPECT_EQ(entry.creationTime, dos);
}

TEST_F(ArchiveReaderTest, IndexesOutsideTheArchiveAndMissingReadersAreRefused)
{
    auto reader = open(makeWithPython({entry(QStringLiteral("a"), QStringLiteral("1")),
                                       entry(QStringLiteral("b"), QStringLiteral("2"))}));
    ASSERT_TRUE(reader);
    ArchiveEntry entry;
    EXPECT_EQ(outcome(archiveEntry(reader.get(), -2)), ArchiveError::BadIndex);
    EXPECT_EQ(outcome(archiveEntry(reader.get(), 2)), ArchiveError::BadIndex);
    EXPECT_EQ(outcome(extractArchiveEntry(reader.get(), -1, QStringLiteral("x"))),
              ArchiveError::BadIndex);
    EXPECT_EQ(outcome(extractArchiveEntry(reader.get(), 2, QStringLiteral("x"))),
              ArchiveError::BadIndex);
    EXPECT_EQ(outcome(archiveEntry(nullptr, 0)), ArchiveError::BadIndex);
    EXPECT_EQ(outcome(extractArchiveEntry(nullptr, 0, QStringLiteral("x"))),
              ArchiveError::BadIndex);
    EXPECT_EQ(outcome(reader->open(m_zip)), ArchiveError::AlreadyOpen);
    // Moving backwards and forwards gives the same records.
    ArchiveEntry first, second, again;
    ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), 1), second));
    ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), 0), first));
    ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), 1), again));
    EXPECT_EQ(first.name, QStringLiteral("a"));
    EXPECT_EQ(again, second);
    EXPECT_EQ(outcome(extractArchiveEntry(reader.get(), 0, QStringLiteral("copy"))), kOk);
    EXPECT_EQ(readFileBytes(m_base + QStringLiteral("/copy")), QByteArray("1"));
    EXPECT_EQ(filesUnder(m_sandbox), QStringList{QStringLiteral("res/copy")});
}

TEST_F(ArchiveReaderTest, BlocksThatAreNoArchiveGiveNoReader)
{
    EXPECT_EQ(outcome(openArchive(QByteArrayView())), ArchiveError::CannotOpen);
    EXPECT_EQ(outcome(openArchive("PK\x03\x04 not really")), ArchiveError::CannotOpen);
    const QByteArray zip = makeWithPython({entry(QStringLiteral("a"), QStringLiteral("1"))});
    // directory end cut off
    EXPECT_EQ(outcome(openArchive(QByteArrayView(zip).first(zip.size() - 10))),
              ArchiveError::CannotOpen);
}

TEST_F(ArchiveReaderTest, NamesThatClimbOutOfTheBaseAreRefusedAndNothingLandsOutside)
{
    auto reader =
        open(makeWithPython({entry(QStringLiteral("../escape.txt"), QStringLiteral("e1")),
                             entry(QStringLiteral("x\\..\\..\\up.txt"), QStringLiteral("e2")),
                             entry(QStringLiteral("/abs/in.txt"), QStringLiteral("ok1")),
                             entry(QStringLiteral("D:\\drive.txt"), QStringLiteral("ok2"))}));
    ASSERT_TRUE(reader);
    QStringList names;
    QList<Outcome> results;
    for (int i = 0; i < 4; ++i) {
        ArchiveEntry entry;
        ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), i), entry));
        names << entry.name;
        results << outcome(extractArchiveEntry(reader.get(), i, entry.name));
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("../escape.txt"), QStringLiteral("..\\up.txt"),
                                  QStringLiteral("abs/in.txt"), QStringLiteral("drive.txt")}));
    EXPECT_EQ(results,
              (QList<Outcome>{ArchiveError::UnsafeName, ArchiveError::UnsafeName, kOk, kOk}));
    EXPECT_EQ(outcome(extractArchiveEntry(reader.get(), 0, QStringLiteral("C:\\x"))),
              ArchiveError::UnsafeName);
    EXPECT_EQ(filesUnder(m_sandbox),
              (QStringList{QStringLiteral("res/abs/in.txt"), QStringLiteral("res/drive.txt")}));
    // An absolute destination chosen by the caller is honoured.
    const QString chosen = m_sandbox + QStringLiteral("/chosen/out.txt");
    EXPECT_EQ(outcome(extractArchiveEntry(reader.get(), 2, chosen)), kOk);
    EXPECT_EQ(readFileBytes(chosen), QByteArray("ok1"));
}

TEST_F(ArchiveReaderTest, DirectoryEntriesMakeFoldersOnly)
{
    QJsonObject dir = entry(QStringLiteral("folder/inner/"), QString(), "stored");
    dir[QStringLiteral("external_attr")] = 0x10;
    auto reader = open(makeWithPython({dir}));
    ASSERT_TRUE(reader);
    ArchiveEntry entry;
    ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), 0), entry));
    EXPECT_TRUE(entry.isDirectory());
    EXPECT_EQ(outcome(extractArchiveEntry(reader.get(), 0, entry.name)), kOk);
    EXPECT_TRUE(QFileInfo(m_base + QStringLiteral("/folder/inner")).isDir());
    EXPECT_TRUE(filesUnder(m_sandbox).isEmpty());

    // A folder that cannot be made is a failure, not a success.
    ASSERT_TRUE(writeFileBytes(m_sandbox + QStringLiteral("/plainfile"), "in the way"));
    reader->setBaseDirectory(m_sandbox + QStringLiteral("/plainfile"));
    EXPECT_EQ(outcome(extractArchiveEntry(reader.get(), 0, entry.name)), ArchiveError::CannotOpen);
}

TEST_F(ArchiveReaderTest, ExtractingOverAnExistingFileReplacesContentAndTimes)
{
    QDir().mkpath(m_base);
    ASSERT_TRUE(writeFileBytes(m_base + QStringLiteral("/a.txt"), "an older and longer content"));
    auto reader = open(makeWithPython({entry(QStringLiteral("a.txt"), QStringLiteral("new"))}));
    ASSERT_TRUE(reader);
    ArchiveEntry entry;
    ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), 0), entry));
    ASSERT_EQ(outcome(extractArchiveEntry(reader.get(), 0, entry.name)), kOk);
    EXPECT_EQ(readFileBytes(m_base + QStringLiteral("/a.txt")), QByteArray("new"));
    EXPECT_EQ(QFileInfo(m_base + QStringLiteral("/a.txt")).lastModified().toUTC(),
              dateTimeFromFileTime(entry.modificationTime));
}

struct DamageCase
{
    const char* what;
    void (*damage)(QByteArray& zip);
    Outcome recordResult;
    Outcome extractResult;
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.what << " (record " << ::testing::PrintToString(c.recordResult) << ", extract "
        << ::testing::PrintToString(c.extractResult) << ')';
}

class DamagedArchive : public ArchiveReaderTest, public ::testing::WithParamInterface<DamageCase>
{
};

// A good file stays as it was and no temporary file is left behind.
TEST_P(DamagedArchive, GivesItsResultAndLeavesTheExistingFileAlone)
{
    const QString content =
        QStringLiteral("entry content that is long enough to deflate well, ") + QString(200, u'z');
    QByteArray zip = makeWithPython({entry(QStringLiteral("good.txt"), content, "deflated"),
                                     entry(QStringLiteral("stored.txt"), content, "stored")});
    GetParam().damage(zip);
    QDir().mkpath(m_base);
    for (const QString& name : {QStringLiteral("/good.txt"), QStringLiteral("/stored.txt")})
        ASSERT_TRUE(writeFileBytes(m_base + name, "the player's good file"));
    auto reader = open(zip);
    ASSERT_TRUE(reader);
    for (int i = 0; i < 2; ++i) {
        const Outcome record = outcome(archiveEntry(reader.get(), i));
        const Outcome extracted = outcome(extractArchiveEntry(
            reader.get(), i, i ? QStringLiteral("stored.txt") : QStringLiteral("good.txt")));
        if (i == 1) {
            EXPECT_EQ(record, GetParam().recordResult);
            EXPECT_EQ(extracted, GetParam().extractResult);
        } else {
            EXPECT_EQ(extracted, kOk); // the undamaged neighbour still works
        }
    }
    EXPECT_EQ(readFileBytes(m_base + QStringLiteral("/stored.txt")),
              QByteArray("the player's good file"));
    EXPECT_EQ(filesUnder(m_sandbox),
              (QStringList{QStringLiteral("res/good.txt"), QStringLiteral("res/stored.txt")}));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedArchive,
    ::testing::Values(
        DamageCase{"local method differs",
                   [](QByteArray& z) { write16(z, localHeaderOffset(z, 1) + local::kMethod, 8); },
                   ArchiveError::HeaderMismatch, ArchiveError::HeaderMismatch},
        DamageCase{
            "local name length differs",
            [](QByteArray& z) { write16(z, localHeaderOffset(z, 1) + local::kNameLength, 9); },
            ArchiveError::HeaderMismatch, ArchiveError::HeaderMismatch},
        DamageCase{"local signature broken",
                   [](QByteArray& z) { z[localHeaderOffset(z, 1)] = 'X'; },
                   ArchiveError::HeaderMismatch, ArchiveError::HeaderMismatch},
        DamageCase{"data changed, CRC-32 no longer matches",
                   [](QByteArray& z) { z[dataOffset(z, 1) + 3] = '#'; }, kOk,
                   ArchiveError::DataCorrupt},
        DamageCase{"entry longer than its data",
                   [](QByteArray& z) {
                       const quint32 size =
                           read32(z, centralHeaderOffset(z, 1) + central::kUncompressedSize) + 100;
                       for (qsizetype at : {localHeaderOffset(z, 1) + local::kCompressedSize,
                                            localHeaderOffset(z, 1) + local::kUncompressedSize,
                                            centralHeaderOffset(z, 1) + central::kCompressedSize,
                                            centralHeaderOffset(z, 1) + central::kUncompressedSize})
                           write32(z, at, size);
                   },
                   kOk, ArchiveError::DataCorrupt},
        DamageCase{"encrypted",
                   [](QByteArray& z) {
                       z[localHeaderOffset(z, 1) + local::kFlags] |= 1;
                       z[centralHeaderOffset(z, 1) + central::kFlags] |= 1;
                   },
                   kOk, ArchiveError::Encrypted}),
    [](const auto& testInfo) {
        QString name = QString::fromLatin1(testInfo.param.what);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        return name.toStdString();
    });

TEST_F(ArchiveReaderTest, ATruncatedDeflateStreamFailsWithoutAFile)
{
    QByteArray zip = makeWithPython(
        {entry(QStringLiteral("cut.txt"), QString(5000, u'q') + QStringLiteral("tail"))});
    const quint32 compressed = read32(zip, centralHeaderOffset(zip, 0) + central::kCompressedSize);
    write32(zip, localHeaderOffset(zip, 0) + local::kCompressedSize, compressed / 2);
    write32(zip, centralHeaderOffset(zip, 0) + central::kCompressedSize, compressed / 2);
    auto reader = open(zip);
    ASSERT_TRUE(reader);
    EXPECT_EQ(outcome(extractArchiveEntry(reader.get(), 0, QStringLiteral("cut.txt"))),
              ArchiveError::DataCorrupt);
    EXPECT_TRUE(filesUnder(m_sandbox).isEmpty());
}

TEST_F(ArchiveReaderTest, ZipCommandArchivesKeepUnixReadOnlyAndDirectoryBits)
{
    const QString source = testsupport::makeTemporaryFolder(QStringLiteral("zipsrc"));
    QDir(source).mkpath(QStringLiteral("d"));
    ASSERT_TRUE(writeFileBytes(source + QStringLiteral("/d/ro.txt"), "read only"));
    QFile::setPermissions(source + QStringLiteral("/d/ro.txt"),
                          QFile::ReadOwner | QFile::ReadGroup);
    const QString zipPath = source + QStringLiteral("/out.zip");
    QProcess zip;
    zip.setWorkingDirectory(source);
    zip.start(QStringLiteral("zip"),
              {QStringLiteral("-q"), QStringLiteral("-r"), zipPath, QStringLiteral("d")});
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_EQ(zip.exitCode(), 0);
    auto reader = open(readFileBytes(zipPath));
    ASSERT_TRUE(reader);
    ArchiveEntry dir, file;
    ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), 0), dir));
    ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), 1), file));
    EXPECT_EQ(dir.name, QStringLiteral("d/"));
    EXPECT_EQ(dir.attributes, attributes::Directory | attributes::Archive);
    EXPECT_EQ(file.attributes, attributes::ReadOnly | attributes::Archive);
    EXPECT_EQ(outcome(extractArchiveEntry(reader.get(), 0, dir.name)), kOk);
    EXPECT_EQ(outcome(extractArchiveEntry(reader.get(), 1, file.name)), kOk);
    EXPECT_EQ(readFileBytes(m_base + QStringLiteral("/d/ro.txt")), QByteArray("read only"));
    EXPECT_FALSE(QFileInfo(m_base + QStringLiteral("/d/ro.txt")).isWritable() && ::geteuid() != 0);
    EXPECT_EQ(QFile::permissions(m_base + QStringLiteral("/d/ro.txt")) & QFile::WriteOwner, 0);
}

TEST_F(ArchiveReaderTest, AFailedMoveToABrokenEntryLeavesTheEarlierEntriesReadable)
{
    QByteArray zip = makeWithPython({entry(QStringLiteral("a"), QStringLiteral("first")),
                                     entry(QStringLiteral("b"), QStringLiteral("second")),
                                     entry(QStringLiteral("c"), QStringLiteral("third"))});
    zip[centralHeaderOffset(zip, 1)] = 'X'; // the walk cannot step past entry 1
    auto reader = open(zip);
    ASSERT_TRUE(reader);
    ArchiveEntry entry;
    EXPECT_EQ(outcome(archiveEntry(reader.get(), 2)), ArchiveError::HeaderMismatch);
    ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), 0), entry));
    EXPECT_EQ(entry.name, QStringLiteral("a"));
    EXPECT_EQ(outcome(archiveEntry(reader.get(), 1)), ArchiveError::HeaderMismatch);
    EXPECT_EQ(outcome(extractArchiveEntry(reader.get(), 0, QStringLiteral("a"))), kOk);
    EXPECT_EQ(readFileBytes(m_base + QStringLiteral("/a")), QByteArray("first"));
}

TEST_F(ArchiveReaderTest, EntriesOfAnotherCompressionMethodAreNotWrittenAsTheirRawBytes)
{
    QByteArray zip = makeWithPython(
        {entry(QStringLiteral("packed.txt"), QString(300, u'b') + QStringLiteral("end"), "bzip2")});
    // Sizes that agree, so only the method can tell the bytes are still packed.
    const quint32 compressed = read32(zip, centralHeaderOffset(zip, 0) + central::kCompressedSize);
    write32(zip, localHeaderOffset(zip, 0) + local::kUncompressedSize, compressed);
    write32(zip, centralHeaderOffset(zip, 0) + central::kUncompressedSize, compressed);
    auto reader = open(zip);
    ASSERT_TRUE(reader);
    EXPECT_EQ(outcome(extractArchiveEntry(reader.get(), 0, QStringLiteral("packed.txt"))),
              ArchiveError::DataCorrupt);
    EXPECT_TRUE(filesUnder(m_sandbox).isEmpty());
}

// Every central record takes at least 46 bytes: an end record that announces
// more entries than the block can hold is refused at once, where the
// installation would otherwise visit every announced index. Both archives
// hold one entry; with the count set to 1 they open.
TEST_F(ArchiveReaderTest, EntryCountsBeyondWhatTheBytesCanHoldAreRefused)
{
    const QString corpus = QStringLiteral(LAUNCHER_SOURCE_DIR "/tests/fuzz/corpus/archive/");
    const struct
    {
        const char* file;
        QByteArray endRecord;
        int countFields[2]; // offsets in the end record
        bool wide;
    } cases[] = {
        {"eocd-65534-entries", QByteArray("PK\x05\x06"), {8, 10}, false},
        {"zip64-2147483647-entries", QByteArray("PK\x06\x06"), {24, 32}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QByteArray zip = readFileBytes(corpus + QString::fromUtf8(c.file));
        ASSERT_FALSE(zip.isEmpty());
        EXPECT_EQ(outcome(openArchive(zip)), ArchiveError::CannotOpen);
        const qsizetype end = zip.lastIndexOf(c.endRecord);
        ASSERT_GE(end, 0);
        for (const int field : c.countFields)
            c.wide ? write32(zip, end + field, 1) : write16(zip, end + field, 1);
        auto reader = open(zip);
        ASSERT_TRUE(reader);
        ArchiveEntry entry;
        ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), -1), entry));
        EXPECT_EQ(entry.index, 1);
        ASSERT_TRUE(takeRecord(archiveEntry(reader.get(), 0), entry));
        EXPECT_EQ(entry.name, QStringLiteral("a"));
    }
}

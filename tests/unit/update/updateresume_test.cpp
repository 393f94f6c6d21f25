// Interrupted downloads resume with Range and If-Range, and only ever
// continue the same file: the loopback server cuts a transfer half-way,
// then answers the next run as a server that honours, ignores or
// mishandles the range.
#include "selfupdatefixture.h"
#include "update/resumerecord.h"

#include <QCryptographicHash>

using namespace updatetest;

namespace {

// What the server holds at /files/new and how it answers a range.
struct ServedFile
{
    QByteArray bytes;
    QByteArray etag;
    enum class Range { Honoured, Ignored, AlwaysPartial } range = Range::Honoured;
    qint64 cutAt = -1; // the next answer ends after this many body bytes
};

QByteArray headerOf(const QByteArray& head, const QByteArray& name)
{
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith(QByteArray(name.toLower() + ':')))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

CannedResponse answerFor(ServedFile& file, const QByteArray& head)
{
    const QByteArray range = headerOf(head, "Range");
    const bool sameFile = headerOf(head, "If-Range") == file.etag;
    const qint64 from = range.startsWith("bytes=") ? range.mid(6).chopped(1).toLongLong() : 0;
    const bool partial =
        !range.isEmpty() && (file.range == ServedFile::Range::AlwaysPartial ||
                             (file.range == ServedFile::Range::Honoured && sameFile));
    QList<QPair<QByteArray, QByteArray>> headers{{"ETag", file.etag}};
    QByteArray body = file.bytes;
    int status = 200;
    if (partial) {
        status = 206;
        body = file.bytes.mid(from);
        headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-' +
                                             QByteArray::number(file.bytes.size() - 1) + '/' +
                                             QByteArray::number(file.bytes.size())});
    }
    CannedResponse response = httpReply(status, body, std::nullopt, headers);
    if (file.cutAt >= 0) {
        response.bytes.chop(body.size() - file.cutAt);
        file.cutAt = -1;
    }
    return response;
}

QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

class UpdateResumeTest : public SelfUpdateTest
{
protected:
    void SetUp() override
    {
        SelfUpdateTest::SetUp();
        QFile::remove(resumeRecordPath(updateDownloadPath()));
        answer(fileUrl().toUtf8());
        m_server.route("/files/new", [this](const QByteArray&) {
            return answerFor(m_file, m_server.requestHeads().last());
        });
    }

    // A first run that the server cuts half-way through m_file. Qt drops
    // what its bounded buffer had not taken when the server closes, so the
    // file keeps a prefix of at most that half.
    void cutHalfWay()
    {
        m_file.cutAt = m_file.bytes.size() / 2;
        const QStringList lines = runCheck();
        const QByteArray kept = readFileBytes(updateDownloadPath());
        m_kept = kept.size();
        EXPECT_EQ(lines.mid(5),
                  QStringList{QStringLiteral("Download interrupted,%1 of %2 bytes kept for resume")
                                  .arg(m_kept)
                                  .arg(m_file.bytes.size())});
        EXPECT_GT(m_kept, 0);
        EXPECT_LE(m_kept, m_file.bytes.size() / 2);
        EXPECT_EQ(kept, m_file.bytes.left(m_kept));
        EXPECT_TRUE(QFile::exists(resumeRecordPath(updateDownloadPath())));
        expectEnded(UpdateRunEnd::Stage::Download, ErrorCode::Network);
        QFile::remove(updateLogPath());
    }

    // The lines of a run that resumes where the cut run stopped.
    QStringList resumeStart() const
    {
        return {QStringLiteral("Http QueryInfoStatusCode:200"),
                QStringLiteral("Server response check version msg:") + fileUrl(),
                QStringLiteral("ExcuUpdate,URL=") + fileUrl(),
                QStringLiteral("Resume download,Range:bytes=%1-,If-Range:\"v1\"").arg(m_kept)};
    }

    void expectHandedOver(const QByteArray& bytes)
    {
        EXPECT_EQ(readFileBytes(updateDownloadPath()), bytes);
        EXPECT_FALSE(QFile::exists(resumeRecordPath(updateDownloadPath())));
        EXPECT_EQ(m_starter.starts.size(), 1);
        EXPECT_EQ(m_exitCodes, QList<int>{0});
    }

    ServedFile m_file{signedLauncher(QStringLiteral("1.0.0.6")), "\"v1\""};
    qint64 m_kept = 0;
};

} // namespace

TEST_F(UpdateResumeTest, ACutTransferResumesToTheExactSignedFile)
{
    const qint64 size = m_file.bytes.size();
    cutHalfWay();
    const qint64 half = m_kept;
    EXPECT_TRUE(m_starter.starts.isEmpty());
    const QStringList expected =
        resumeStart() +
        QStringList{QStringLiteral("Http QueryInfoStatusCode:206"),
                    QStringLiteral("Content length:%1").arg(size - half),
                    QStringLiteral("Resume download,Content-Range:bytes %1-%2/%3")
                        .arg(half)
                        .arg(size - 1)
                        .arg(size),
                    QStringLiteral("Finish download,file size=%1").arg(size),
                    QStringLiteral("Finish download,file md5=") + md5Of(m_file.bytes)};
    EXPECT_EQ(runCheck(), expected);
    const QByteArray rangeLine = "Range: bytes=" + QByteArray::number(half) + '-';
    EXPECT_TRUE(m_server.requestHeads().last().contains(rangeLine));
    expectHandedOver(m_file.bytes);
}

// A server that ignores Range, or holds another file now, sends it whole
// with 200; a server that sends a part of another file is not believed.
TEST_F(UpdateResumeTest, AWholeReplyOrAnotherFilesPartStartsOver)
{
    const QByteArray other = signedLauncher(QStringLiteral("1.0.0.7"));
    const struct
    {
        const char* name;
        QByteArray bytes;
        QByteArray etag;
        ServedFile::Range range;
        QString restartLine;
    } cases[] = {
        {"range ignored", m_file.bytes, "\"v1\"", ServedFile::Range::Ignored,
         QStringLiteral("Resume refused by server,download from the start")},
        {"changed file", other, "\"v2\"", ServedFile::Range::Honoured,
         QStringLiteral("Resume refused by server,download from the start")},
        {"changed file sent in part", other, "\"v2\"", ServedFile::Range::AlwaysPartial,
         QStringLiteral("Resume refused,Content-Range:bytes %1-") +
             QString::number(other.size() - 1) + u'/' + QString::number(other.size()) +
             QStringLiteral(",download from the start")},
    };
    const ServedFile first = m_file;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_starter.starts.clear();
        m_exitCodes.clear();
        m_file = first;
        QFile::remove(updateDownloadPath());
        QFile::remove(updateLogPath());
        cutHalfWay();
        m_file = {c.bytes, c.etag, c.range};
        const QStringList lines = runCheck();
        EXPECT_EQ(lines.mid(0, 4), resumeStart());
        // %1: where the cut run stopped.
        const QString restartLine =
            c.restartLine.contains(QLatin1String("%1")) ? c.restartLine.arg(m_kept) : c.restartLine;
        EXPECT_TRUE(lines.contains(restartLine)) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.mid(lines.size() - 2),
                  (QStringList{QStringLiteral("Finish download,file size=%1").arg(c.bytes.size()),
                               QStringLiteral("Finish download,file md5=") + md5Of(c.bytes)}));
        expectHandedOver(c.bytes);
    }
}

// A server that claims the same file but sends another's tail: the spliced
// file fails the signature check and goes, record and all.
TEST_F(UpdateResumeTest, AResumedTailThatDoesNotMatchFailsTheSignatureCheckAndIsDeleted)
{
    const QByteArray whole = m_file.bytes;
    cutHalfWay();
    m_file.bytes = flipByte(whole, whole.size() * 3 / 4);
    const QStringList lines = runCheck();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(),
              QStringLiteral("Update refused.File content does not match its signature"));
    EXPECT_FALSE(QFile::exists(updateDownloadPath()));
    EXPECT_FALSE(QFile::exists(resumeRecordPath(updateDownloadPath())));
    expectNothingReplaced();
}

// Another address in the answer is another file: the kept bytes go.
TEST_F(UpdateResumeTest, AnotherAddressDoesNotResume)
{
    cutHalfWay();
    m_server.serve("/files/other",
                   httpReply(200, m_file.bytes, std::nullopt, {{"ETag", "\"v1\""}}));
    answer(fileUrl(QStringLiteral("other")).toUtf8());
    const QStringList lines = runCheck();
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Resume")));
    expectHandedOver(m_file.bytes);
}

// The kept part is hashed as it is on disk, not taken on the record's word:
// a part changed since the cut run shows in the logged MD5 and fails the
// signature check, though the server sends the right rest.
TEST_F(UpdateResumeTest, AKeptPartChangedOnDiskFailsTheSignatureCheck)
{
    cutHalfWay();
    const qint64 changedAt = m_kept / 2;
    {
        QFile kept(updateDownloadPath());
        ASSERT_TRUE(kept.open(QIODevice::ReadWrite));
        ASSERT_TRUE(kept.seek(changedAt));
        ASSERT_EQ(kept.write(flipByte(m_file.bytes, changedAt).mid(changedAt, 1)), 1);
    }
    const QStringList lines = runCheck();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 4), resumeStart());
    const QString md5Line =
        QStringLiteral("Finish download,file md5=") + md5Of(flipByte(m_file.bytes, changedAt));
    EXPECT_EQ(lines.at(lines.size() - 2), md5Line);
    EXPECT_EQ(lines.last(),
              QStringLiteral("Update refused.File content does not match its signature"));
    EXPECT_FALSE(QFile::exists(updateDownloadPath()));
    EXPECT_FALSE(QFile::exists(resumeRecordPath(updateDownloadPath())));
    expectNothingReplaced();
}

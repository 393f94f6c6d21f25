#include "update/updatedownload.h"

#include "base/fileutils.h"
#include "update/streamdigests.h"
#include "update/updatelog.h"
#include "update/updatelogging.h"
#include "update/updatetrailer.h"

#include <QFileInfo>
#include <QNetworkReply>

#include <cerrno>

namespace launcher {
namespace {

// Another writer may put a file in the name between our removal and our
// creation; after this many times the download gives up.
constexpr int kCreateAttempts = 8;

// A weak tag may name a file with other bytes; If-Range takes strong ones only.
QByteArray strongEtag(const QByteArray& etag)
{
    return etag.startsWith("W/") ? QByteArray() : etag;
}

} // namespace

UpdateDownload::UpdateDownload(QNetworkAccessManager& manager, const QUrl& url,
                               const QString& filePath, Limits limits, QObject* parent)
    : QObject(parent), m_manager(manager), m_url(url), m_path(filePath), m_limits(limits)
{
    std::optional<qint64> present = resumableBytes(filePath, url.toString());
    if (present) {
        Result<PrivateFile> kept = PrivateFile::openExisting(filePath);
        if (kept) {
            m_private = std::move(kept).value();
        } else {
            qCWarning(lcUpdate).noquote() << "not resuming:" << kept.errorText();
            present.reset();
        }
    }
    if (!present)
        removeFile();
    startTransfer(present);
}

void UpdateDownload::removeFile()
{
    m_private.close();
    removeResumeRecord(m_path);
    if (QFile::exists(m_path) && !QFile::remove(m_path))
        qCWarning(lcUpdate) << "cannot remove" << m_path;
}

void UpdateDownload::startTransfer(std::optional<qint64> resumeFrom)
{
    HttpTransfer::RawHeaders headers;
    m_resume.reset();
    if (resumeFrom) {
        m_resume = loadResumeRecord(m_path);
        headers = {{"Range", "bytes=" + QByteArray::number(*resumeFrom) + '-'},
                   {"If-Range", m_resume->validator()}};
        appendUpdateLog(QStringLiteral("Resume download,Range:bytes=%1-,If-Range:%2")
                            .arg(*resumeFrom)
                            .arg(QString::fromLatin1(m_resume->validator())));
    }
    // No connect bound of our own here: the stall bound and the rate floor apply.
    HttpTransfer::Bounds bounds;
    bounds.stallMs = m_limits.stallMs;
    bounds.rateWindowMs = m_limits.rateWindowMs;
    bounds.minBytesPerSecond = m_limits.minBytesPerSecond;
    m_transfer = new HttpTransfer(m_manager, m_url, bounds, m_limits.bufferBytes, headers, this);
    connect(m_transfer, &HttpTransfer::headersArrived, this, &UpdateDownload::onHeaders);
    connect(m_transfer, &HttpTransfer::dataArrived, this, &UpdateDownload::onData);
    connect(m_transfer, &HttpTransfer::ended, this, &UpdateDownload::onEnded);
}

void UpdateDownload::onHeaders(int status)
{
    appendUpdateLog(QStringLiteral("Http QueryInfoStatusCode:%1").arg(status));
    if (status >= 400)
        return stop(true, httpStatusFailure(status));
    QNetworkReply* reply = m_transfer->reply();
    const qint64 length = leadingInteger(QString::fromLatin1(reply->rawHeader("Content-Length")));
    appendUpdateLog(QStringLiteral("Content length:%1").arg(length));
    if (status == 206 && !acceptRange())
        return;
    if (status != 206 && m_resume) {
        appendUpdateLog(QStringLiteral("Resume refused by server,download from the start"));
        m_resume.reset();
    }
    m_existing = m_resume ? m_resume->length - length : 0;
    m_total = m_existing + length;
    if (m_total > m_limits.sizeCap)
        return refuse(
            QStringLiteral("Update refused.Content length over limit:%1").arg(m_limits.sizeCap));
    if (m_existing == m_total)
        return refuse(QStringLiteral("ERROR!Before download dwFileSize == dwToatlSize,exit"));
    const Status opened = openFile(m_resume.has_value());
    if (!opened)
        return stop(false, opened.error());
    rememberForResume();
    emit progress(m_existing, m_total);
}

// A 206 continues our file only when it starts where the file ends, for the
// same length and validator; anything else would splice two files.
bool UpdateDownload::acceptRange()
{
    if (!m_resume) {
        refuse(QStringLiteral("Update refused.Partial content that was not asked for"));
        return false;
    }
    QNetworkReply* reply = m_transfer->reply();
    const QByteArray rangeHeader = reply->rawHeader("Content-Range");
    const std::optional<ContentRange> range = parseContentRange(rangeHeader);
    // The size of the file we hold, not of whatever the name now shows.
    const qint64 present = heldSize();
    const QByteArray etag = strongEtag(reply->rawHeader("ETag"));
    const QByteArray lastModified = reply->rawHeader("Last-Modified");
    const bool sameFile = (etag.isEmpty() || etag == m_resume->etag) &&
                          (lastModified.isEmpty() || !m_resume->etag.isEmpty() ||
                           lastModified == m_resume->lastModified) &&
                          (!etag.isEmpty() || !lastModified.isEmpty());
    if (range && sameFile && range->first == present && range->length == m_resume->length &&
        range->last == range->length - 1 &&
        leadingInteger(QString::fromLatin1(reply->rawHeader("Content-Length"))) ==
            range->last - range->first + 1) {
        appendUpdateLog(QStringLiteral("Resume download,Content-Range:") +
                        QString::fromLatin1(rangeHeader));
        return true;
    }
    restartWhole(QStringLiteral("Resume refused,Content-Range:") +
                 QString::fromLatin1(rangeHeader) + QStringLiteral(",download from the start"));
    return false;
}

void UpdateDownload::restartWhole(const QString& logLine)
{
    appendUpdateLog(logLine);
    m_transfer->cancel();
    m_transfer->deleteLater();
    removeFile();
    startTransfer(std::nullopt);
}

void UpdateDownload::rememberForResume()
{
    QNetworkReply* reply = m_transfer->reply();
    ResumeRecord record{m_url.toString(), strongEtag(reply->rawHeader("ETag")),
                        reply->rawHeader("Last-Modified"), m_total};
    if (m_resume)
        record = *m_resume;
    if (record.validator().isEmpty()) {
        removeResumeRecord(m_path);
        return;
    }
    const Status saved = saveResumeRecord(m_path, record);
    logAndContinue(lcUpdate, saved, "cannot keep the resume record:");
}

// A fresh file is made exclusively: what another process left or put at
// the name is removed first, and a name taken again meanwhile is a failure.
Status UpdateDownload::openFile(bool append)
{
    if (!append) {
        Result<PrivateFile> created = fail(ErrorCode::Failed, QString());
        for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
            removeFile();
            created = PrivateFile::create(m_path);
            if (created || created.systemError() != EEXIST)
                break;
        }
        if (!created) {
            qCWarning(lcUpdate).noquote()
                << "cannot open the download file:" << created.errorText();
            return fail(ErrorCode::Io, QStringLiteral("Cannot open ") + m_path +
                                           QStringLiteral(":") + created.errorText());
        }
        m_private = std::move(created).value();
    }
    delete m_digests;
    m_digests = new StreamDigests(kMaxUpdateTrailerSize, this);
    const Status kept = append ? hashKeptPart() : success();
    if (!kept ||
        !m_file.open(m_private.handle(), QIODevice::WriteOnly | QIODevice::Unbuffered,
                     QFileDevice::DontCloseHandle) ||
        (append && (m_file.size() != m_existing || !m_file.seek(m_existing)))) {
        const QString why = kept ? m_file.errorString() : kept.errorText();
        qCWarning(lcUpdate) << "cannot open the download file:" << why;
        return fail(ErrorCode::Io,
                    QStringLiteral("Cannot open ") + m_path + QStringLiteral(":") + why);
    }
    m_block = QByteArray(kBlockSize, Qt::Uninitialized);
    return success();
}

qint64 UpdateDownload::heldSize() const
{
    QFile held;
    if (!m_private.isOpen() ||
        !held.open(m_private.handle(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return -1;
    return held.size();
}

// The digests cover the whole file, so the bytes kept from the interrupted
// run are read once, through our descriptor, and hashed as they are on
// disk: a kept part that is not what its record claims fails the check.
Status UpdateDownload::hashKeptPart()
{
    QFile held;
    if (!held.open(m_private.handle(), QIODevice::ReadOnly | QIODevice::Unbuffered,
                   QFileDevice::DontCloseHandle) ||
        !held.seek(0))
        return fail(ErrorCode::Io, held.errorString());
    for (qint64 left = m_existing; left > 0;) {
        QByteArray block(qMin<qint64>(left, kBlockSize), Qt::Uninitialized);
        if (held.read(block.data(), block.size()) != block.size())
            return fail(ErrorCode::Io, QStringLiteral("the kept part is shorter than expected"));
        m_digests->add(block);
        left -= block.size();
    }
    return success();
}

void UpdateDownload::onData()
{
    if (m_done || m_block.isEmpty())
        return;
    const qint64 before = m_written;
    for (QNetworkReply* reply = m_transfer->reply(); reply && reply->bytesAvailable() > 0;
         reply = m_transfer->reply()) {
        const qint64 got = reply->read(m_block.data() + m_blockUsed, kBlockSize - m_blockUsed);
        if (got <= 0 || !take(got))
            return;
    }
    if (m_written != before)
        emit progress(m_existing + m_written, m_total);
}

// The bytes are in the block already; they are written once it is full.
bool UpdateDownload::take(qint64 size)
{
    if (m_existing + m_written + size > m_limits.sizeCap) {
        refuse(
            QStringLiteral("Update refused.Download larger than limit:%1").arg(m_limits.sizeCap));
        return false;
    }
    m_blockUsed += size;
    m_written += size;
    return m_blockUsed < kBlockSize || writeBlock();
}

// Writes what the block holds and hands exactly those bytes to the digests.
bool UpdateDownload::writeBlock()
{
    if (m_blockUsed == 0)
        return true;
    QByteArray block = std::exchange(m_block, QByteArray(kBlockSize, Qt::Uninitialized));
    block.truncate(m_blockUsed);
    m_blockUsed = 0;
    if (m_file.write(block) != block.size()) {
        const QString why =
            QStringLiteral("Cannot write ") + m_path + QStringLiteral(":") + m_file.errorString();
        logTransferFailure(why);
        stop(false, fail(ErrorCode::Io, why));
        return false;
    }
    m_digests->add(block);
    return true;
}

void UpdateDownload::onEnded(const Status& outcome)
{
    // A refused redirect is in the log already; its reply is nobody's file.
    if (!outcome && outcome.errorCode() == ErrorCode::Refused)
        return stop(true, outcome.error());
    if (!outcome) {
        logTransferFailure(outcome.errorText());
        return stop(false, outcome.error());
    }
    if (!writeBlock())
        return;
    const bool flushed = m_file.flush();
    m_file.close();
    m_transfer->deleteLater();
    m_done = true;
    if (flushed && m_existing + m_written == m_total)
        return finishComplete();
    qCInfo(lcUpdate) << "download incomplete:" << m_existing << "+" << m_written << "of" << m_total;
    noteKeptForResume();
    emit stopped(fail(ErrorCode::Network, QStringLiteral("Download incomplete,%1 of %2 bytes")
                                              .arg(m_existing + m_written)
                                              .arg(m_total)));
}

void UpdateDownload::finishComplete()
{
    removeResumeRecord(m_path);
    // Nobody opens it for writing any more, and what is read and started
    // from here on comes through our own descriptor.
    const Status readOnly = m_private.dropWriteAccess();
    if (!readOnly) {
        const QString why =
            QStringLiteral("Cannot keep ") + m_path + QStringLiteral(":") + readOnly.errorText();
        logTransferFailure(why);
        removeFile();
        emit stopped(fail(ErrorCode::Io, why));
        return;
    }
    m_digests->finish([this] { emit complete(m_total); });
}

void UpdateDownload::refuse(const QString& logLine)
{
    appendUpdateLog(logLine);
    stop(true, fail(ErrorCode::Refused, logLine));
}

// Kept bytes stay for a resume when their record names them; the next
// run's preparation removes any others.
void UpdateDownload::stop(bool discard, const Error<ErrorCode>& why)
{
    if (m_done)
        return;
    m_done = true;
    m_transfer->cancel();
    m_transfer->deleteLater();
    // What arrived is kept for a resume, as far as it can still be written.
    if (!discard && m_file.isOpen() && m_blockUsed > 0)
        m_file.write(m_block.constData(), m_blockUsed);
    m_blockUsed = 0;
    m_file.close();
    m_private.close();
    if (discard)
        removeFile();
    else
        noteKeptForResume();
    emit stopped(why);
}

void UpdateDownload::noteKeptForResume()
{
    const std::optional<ResumeRecord> record = loadResumeRecord(m_path);
    const QFileInfo file(m_path);
    if (!record || !file.exists())
        return;
    appendUpdateLog(QStringLiteral("Download interrupted,%1 of %2 bytes kept for resume")
                        .arg(file.size())
                        .arg(record->length));
}

} // namespace launcher

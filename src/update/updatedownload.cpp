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

// Data arriving faster than we take it waits in the reply's bounded buffer;
// taking it in blocks lets the digests start on the first block while the
// rest is still being written.
constexpr qint64 kBlockSize = 1 << 20;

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
    const QFileInfo file(m_path);
    const qint64 present = file.exists() ? file.size() : -1;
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
    if (!m_file.open(m_private.handle(), QIODevice::WriteOnly | QIODevice::Unbuffered,
                     QFileDevice::DontCloseHandle) ||
        (append && !m_file.seek(m_file.size()))) {
        qCWarning(lcUpdate) << "cannot open the download file:" << m_file.errorString();
        return fail(ErrorCode::Io, QStringLiteral("Cannot open ") + m_path + QStringLiteral(":") +
                                       m_file.errorString());
    }
    // Hash while the bytes arrive when they make up the whole file.
    if (m_existing == 0)
        m_digests = new StreamDigests(kMaxUpdateTrailerSize, this);
    return success();
}

void UpdateDownload::onData()
{
    for (QNetworkReply* reply = m_transfer->reply(); reply && reply->bytesAvailable() > 0;
         reply = m_transfer->reply()) {
        const QByteArray block = reply->read(kBlockSize);
        if (block.isEmpty() || !take(block))
            return;
    }
}

bool UpdateDownload::take(const QByteArray& chunk)
{
    if (m_existing + m_written + chunk.size() > m_limits.sizeCap) {
        refuse(
            QStringLiteral("Update refused.Download larger than limit:%1").arg(m_limits.sizeCap));
        return false;
    }
    if (m_file.write(chunk) != chunk.size()) {
        const QString why =
            QStringLiteral("Cannot write ") + m_path + QStringLiteral(":") + m_file.errorString();
        logTransferFailure(why);
        stop(false, fail(ErrorCode::Io, why));
        return false;
    }
    if (m_digests)
        m_digests->add(chunk);
    m_written += chunk.size();
    emit progress(m_existing + m_written, m_total);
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
    if (!m_digests) {
        emit complete(m_total);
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

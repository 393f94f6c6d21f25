#include "update/updatedownload.h"

#include "base/fileutils.h"
#include "update/streamdigests.h"
#include "update/updatelog.h"
#include "update/updatelogging.h"
#include "update/updatetrailer.h"

#include <QNetworkReply>

namespace launcher {
namespace {

// Unbounded: a bounded reply buffer throttles the transfer far below what
// the link gives. We drain it on every readyRead.
constexpr qint64 kReadBufferSize = 0;
// Data arriving faster than we take it piles up in one large buffer; taking
// it in blocks lets the digests start on the first block while the rest is
// still being written.
constexpr qint64 kBlockSize = 1 << 20;

} // namespace

UpdateDownload::UpdateDownload(QNetworkAccessManager& manager, const QUrl& url,
                               const QString& filePath, Limits limits, QObject* parent)
    : QObject(parent), m_file(filePath), m_limits(limits)
{
    // No connect bound of our own here: only the stall bound applies.
    m_transfer = new HttpTransfer(manager, url, {0, limits.stallMs}, kReadBufferSize, this);
    connect(m_transfer, &HttpTransfer::headersArrived, this, &UpdateDownload::onHeaders);
    connect(m_transfer, &HttpTransfer::dataArrived, this, &UpdateDownload::onData);
    connect(m_transfer, &HttpTransfer::ended, this, &UpdateDownload::onEnded);
}

void UpdateDownload::onHeaders(int status)
{
    appendUpdateLog(QStringLiteral("Http QueryInfoStatusCode:%1").arg(status));
    if (status >= 400)
        return stop(false);
    m_total = leadingInteger(QString::fromLatin1(m_transfer->reply()->rawHeader("Content-Length")));
    appendUpdateLog(QStringLiteral("Content length:%1").arg(m_total));
    if (m_total > m_limits.sizeCap) {
        appendUpdateLog(
            QStringLiteral("Update refused.Content length over limit:%1").arg(m_limits.sizeCap));
        return stop(false);
    }
    if (!openFile())
        return stop(false);
    if (m_existing == m_total) {
        appendUpdateLog(QStringLiteral("ERROR!Before download dwFileSize == dwToatlSize,exit"));
        return stop(false);
    }
    emit progress(m_existing, m_total);
}

bool UpdateDownload::openFile()
{
    // Appends to whatever an earlier run left, as the accounting expects.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        qCWarning(lcUpdate) << "cannot open the download file:" << m_file.errorString();
        return false;
    }
    m_existing = m_file.size();
    // Hash while the bytes arrive when they will make up the whole file.
    if (m_existing == 0)
        m_digests = new StreamDigests(kMaxUpdateTrailerSize, this);
    return true;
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
        appendUpdateLog(
            QStringLiteral("Update refused.Download larger than limit:%1").arg(m_limits.sizeCap));
        stop(true);
        return false;
    }
    if (m_file.write(chunk) != chunk.size()) {
        logTransferFailure(QStringLiteral("Cannot write ") + m_file.fileName() +
                           QStringLiteral(":") + m_file.errorString());
        stop(false);
        return false;
    }
    if (m_digests)
        m_digests->add(chunk);
    m_written += chunk.size();
    emit progress(m_existing + m_written, m_total);
    return true;
}

void UpdateDownload::onEnded(HttpTransfer::End end, const QString& failure)
{
    if (end == HttpTransfer::End::Failed) {
        logTransferFailure(failure);
        return stop(false);
    }
    if (end == HttpTransfer::End::Refused)
        return stop(true);
    const bool flushed = m_file.flush();
    m_file.close();
    m_transfer->deleteLater();
    m_done = true;
    if (flushed && m_existing + m_written == m_total) {
        if (!m_digests) {
            emit complete(m_total);
            return;
        }
        m_digests->finish([this] { emit complete(m_total); });
        return;
    }
    qCInfo(lcUpdate) << "download incomplete:" << m_existing << "+" << m_written << "of" << m_total;
    emit stopped();
}

void UpdateDownload::stop(bool removeFile)
{
    if (m_done)
        return;
    m_done = true;
    m_transfer->cancel();
    m_transfer->deleteLater();
    m_file.close();
    if (removeFile)
        m_file.remove();
    emit stopped();
}

} // namespace launcher

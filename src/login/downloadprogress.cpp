/*
 * Draws a themed download panel: a gold caption, a rounded groove filled in proportion to received
 * over total bytes, and a line of megabytes and percentage. setProgress stores the two counts and
 * schedules a repaint; paintEvent reads them back for the fill and through text().
 */
#include "login/downloadprogress.h"

#include "widgets/imageresources.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace launcher {

namespace {

const QColor kPanel(0x2b, 0x33, 0x40);
const QColor kEdge(0x3a, 0x42, 0x52);
const QColor kGold(0xd4, 0xa9, 0x4a);
const QColor kGoldLight(0xf3, 0xcd, 0x7e);
const QColor kText(0xe4, 0xe8, 0xef);

QString megabytes(qint64 bytes)
{
    // Divides by 1024² and prints one decimal in the C locale, so 12,582,912 bytes reads "12.0 MB"
    // in any user locale.
    return QLocale::c().toString(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) +
           QStringLiteral(" MB");
}

} // namespace

DownloadProgress::DownloadProgress(QWidget* parent) : QWidget(parent)
{
    // The paint fills every pixel itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DownloadProgress::setProgress(qint64 received, qint64 total)
{
    m_received = received;
    m_total = total;
    update();
}

QString DownloadProgress::text() const
{
    // A zero or negative total means the size is unknown, so only the received amount shows.
    if (m_total <= 0)
        return megabytes(m_received);
    // Integer percent clamped to 0..100, so more bytes than the total still reads 100; 25 MB of 50
    // MB gives 50.
    const qint64 percent = qBound(qint64(0), m_received * 100 / m_total, qint64(100));
    return megabytes(m_received) + QStringLiteral(" / ") + megabytes(m_total) +
           QStringLiteral("  ") + QString::number(percent) + u'%';
}

void DownloadProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kPanel);

    painter.setFont(makeArialFont(FontStyle::Bold, 16));
    painter.setPen(kGold);
    const int middle = height() / 2;
    painter.drawText(QRect(0, middle - 70, width(), 30), Qt::AlignCenter,
                     QStringLiteral(u"正在下载新版本登录器… / Downloading the new launcher…"));

    const QRectF groove(width() * 0.15, middle - 12, width() * 0.7, 24);
    painter.setPen(QPen(kEdge, 1));
    painter.setBrush(QColor(0x1a, 0x1e, 0x27));
    painter.drawRoundedRect(groove, 6, 6);
    if (m_total > 0 && m_received > 0) {
        const double share =
            qBound(0.0, static_cast<double>(m_received) / static_cast<double>(m_total), 1.0);
        // The fill sits 2 px inside the groove and its width scales by the share, so half the
        // bytes fill half the inner width.
        QRectF filled = groove.adjusted(2, 2, -2, -2);
        filled.setWidth(filled.width() * share);
        QLinearGradient gold(filled.topLeft(), filled.bottomLeft());
        gold.setColorAt(0, kGoldLight);
        gold.setColorAt(1, kGold);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gold);
        painter.drawRoundedRect(filled, 4, 4);
    }

    painter.setFont(makeArialFont(FontStyle::Regular, 13));
    painter.setPen(kText);
    painter.drawText(QRect(0, middle + 20, width(), 24), Qt::AlignCenter, text());
}

} // namespace launcher

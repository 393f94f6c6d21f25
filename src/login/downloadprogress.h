#pragma once

#include <QWidget>

namespace launcher {

// A themed bar for a running update download: received of total bytes and
// the percentage (only the received bytes while the total is unknown).
class DownloadProgress : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadProgress(QWidget* parent = nullptr);

    void setProgress(qint64 received, qint64 total);
    qint64 received() const { return m_received; }
    qint64 total() const { return m_total; }
    // The line under the bar, e.g. "12.0 MB / 50.0 MB  24%".
    QString text() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    qint64 m_received = 0;
    qint64 m_total = -1;
};

} // namespace launcher

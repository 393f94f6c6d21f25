#pragma once

#include "update/updatesettings.h"

#include <QObject>

namespace launcher {

class UpdateClient;

// The whole self-update as the login page sees it: trims the log, asks the
// server, downloads and hands over when there is a newer client. finished()
// follows every outcome except a hand-over, which ends the process.
class UpdateCheck : public QObject
{
    Q_OBJECT
public:
    explicit UpdateCheck(UpdateSettings settings, QObject* parent = nullptr);

    void start();
    bool isFinished() const { return m_finished; }

signals:
    void progress(qint64 received, qint64 total);
    void finished();

private:
    void finish();

    UpdateSettings m_settings;
    UpdateClient* m_client = nullptr;
    bool m_finished = false;
};

// Starts the check from the event loop, so the caller connects to
// finished() first. The product passes UpdateSettings::fromProduct().
UpdateCheck* runUpdateCheck(UpdateSettings settings, QObject* parent = nullptr);
UpdateCheck* runUpdateCheck(QObject* parent = nullptr);

} // namespace launcher

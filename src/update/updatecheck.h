#pragma once

#include "base/result.h"
#include "update/updateoffer.h"
#include "update/updatesettings.h"

#include <QObject>

namespace launcher {

class UpdateClient;

// How a self-update run ended without ending the process: the stage it
// reached and how that stage went. A successful check offered nothing
// newer; a successful download started the new client (seen only where
// ending the process returns, in tests).
struct UpdateRunEnd
{
    enum class Stage { Check, Download };
    Stage stage = Stage::Check;
    Status status = success();

    bool noUpdate() const { return stage == Stage::Check && status.ok(); }
};

// The whole self-update as the login page sees it: trims the log, asks the
// server, downloads and hands over when there is a newer client. finished()
// follows every outcome except a hand-over, which ends the process, and
// says how the run went; the update log keeps its own lines either way.
class UpdateCheck : public QObject
{
    Q_OBJECT
public:
    explicit UpdateCheck(UpdateSettings settings, QObject* parent = nullptr);

    void start();
    bool isFinished() const { return m_finished; }

signals:
    void progress(qint64 received, qint64 total);
    void finished(const UpdateRunEnd& end);

private:
    void onChecked(const CheckOutcome& outcome);
    void finish(const UpdateRunEnd& end);

    UpdateSettings m_settings;
    UpdateClient* m_client = nullptr;
    bool m_finished = false;
};

// Starts the check from the event loop, so the caller connects to
// finished() first. The product passes UpdateSettings::fromProduct().
UpdateCheck* runUpdateCheck(UpdateSettings settings, QObject* parent = nullptr);
UpdateCheck* runUpdateCheck(QObject* parent = nullptr);

} // namespace launcher

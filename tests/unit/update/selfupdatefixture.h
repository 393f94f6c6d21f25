/*
 * Provides the shared fixture for the self-update tests: a launcher at a fixed version installed
 * in the temporary HOME, a loopback HTTP server that plays the update server, and settings that
 * point the update at both. Helpers set up the check page's answer and the file it offers, run a
 * whole UpdateCheck on the event loop, and return its log messages. They also check how the run
 * ended and that nothing was replaced, started or exited. Tests call answer or offer first, then
 * runCheck, and only then the expect helpers, which read the state that runCheck stored.
 */
#pragma once

// An installed launcher at 1.0.0.5 in the temporary HOME, a loopback update
// server, and the self-update run against it in this process.
#include "update/updatecheck.h"
#include "update/updateclient.h"
#include "updatetestdata.h"

#include "base/paths.h"
#include "support/filebytes.h"
#include "support/loopbackhttpserver.h"
#include "support/processrunner.h"
#include "support/recordingstarter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <ostream>

// Readable failure messages; GoogleTest looks for them beside the types.
namespace launcher {

// GoogleTest finds this overload by argument-dependent lookup, so failed comparisons print the
// stage name instead of raw bytes.
inline void PrintTo(UpdateRunEnd::Stage stage, std::ostream* out)
{
    *out << (stage == UpdateRunEnd::Stage::Check ? "Check" : "Download");
}

// Maps a code to a name by its position in kNames, so the list has to follow the enum's order;
// values beyond its nine entries print as a number.
inline void PrintTo(ErrorCode code, std::ostream* out)
{
    static const char* const kNames[] = {"NotFound",     "AccessDenied", "Io",
                                         "InvalidInput", "Refused",      "Network",
                                         "Timeout",      "Unsupported",  "Failed"};
    const auto index = static_cast<std::size_t>(code);
    if (index < std::size(kNames))
        *out << kNames[index];
    else
        *out << "ErrorCode " << index;
}

} // namespace launcher

namespace updatetest {

using namespace launcher;
using namespace testsupport;

// The path of the version-check page that the loopback server answers.
inline const QByteArray kPage = "/getClientVersion.php";
// The installed launcher carries this version, and the check query sends it.
inline const QString kRunning = QStringLiteral("1.0.0.5");
// The log ends each run with this line.
inline const QString kSeparator = QStringLiteral("=====================");

// Expects a success when failure is unset, else an error with that code.
template <typename T> void expectOutcome(const Result<T>& result, std::optional<ErrorCode> failure)
{
    // A failed ASSERT returns only from this helper, so the code comparison is skipped when
    // success or failure is already wrong.
    ASSERT_EQ(result.ok(), !failure.has_value()) << result.errorText().toStdString();
    if (failure) {
        EXPECT_EQ(result.errorCode(), *failure) << result.errorText().toStdString();
    }
}

// An installed launcher at 1.0.0.5 in the temporary HOME, and a server.
class SelfUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(installDir() + QStringLiteral("res"));
        QFile::remove(updateLogPath());
        // A leftover download from an earlier test would otherwise be taken as an existing file in
        // the download's place.
        QFile::remove(updateDownloadPath());
        m_installed = installDir() + QStringLiteral("quorvel-launcher");
        ASSERT_TRUE(writeFileBytes(m_installed, launcherAt(kRunning)));
        m_settings = UpdateSettings::fromProduct();
        m_settings.baseUrl = m_server.baseUrl();
        m_settings.selfPath = m_installed;
        // A stall bound of 1000 ms keeps the stalled cases short; the log then reads "no data for
        // 1000 ms".
        m_settings.stallTimeoutMs = 1000;
        m_settings.starter = &m_starter;
        // The hand-over records its exit code here instead of ending the test process.
        m_settings.endProcess = [this](int code) { m_exitCodes << code; };
    }

    QString checkAddress(const QString& base) const
    {
        // runCheck expects the first log line to be exactly this address, with the running version
        // as v.
        return base + QStringLiteral("/getClientVersion.php?p=tivrun&g=qnbx&v=") + kRunning;
    }
    QString fileUrl(const QString& name = QStringLiteral("new")) const
    {
        return m_server.baseUrl() + QStringLiteral("/files/") + name;
    }
    // Serves the text with status 200 as the check page's whole answer.
    void answer(const QByteArray& text) { m_server.serve(kPage, httpReply(200, text)); }
    void offer(const CannedResponse& response)
    {
        // The check answer points at /files/new, which is then served with the given response.
        answer(fileUrl().toUtf8());
        m_server.serve("/files/new", response);
    }

    // Runs the whole check; returns the log lines after the check address.
    QStringList runCheck()
    {
        UpdateCheck check(m_settings);
        // The state from a previous run is cleared first, so expectEnded and the progress checks
        // see only this run.
        m_lastProgress = {};
        m_lastEnd.reset();
        QObject::connect(&check, &UpdateCheck::progress, [this](qint64 received, qint64 total) {
            m_lastProgress = {received, total};
            // m_onProgress lets a test act in the middle of a download, once per progress signal.
            if (m_onProgress)
                m_onProgress();
        });
        QObject::connect(&check, &UpdateCheck::finished,
                         [this](const UpdateRunEnd& end) { m_lastEnd = end; });
        check.start();
        // The check runs on the event loop; waitFor spins it for up to 60 s until the check
        // reports that it has finished.
        EXPECT_TRUE(waitFor([&] { return check.isFinished(); }, 60000));
        QStringList lines = updateLogMessages(updateLogPath());
        EXPECT_FALSE(lines.isEmpty());
        if (!lines.isEmpty()) {
            // The address line is checked here and dropped, so callers compare only what follows
            // it.
            EXPECT_EQ(lines.takeFirst(), checkAddress(m_settings.baseUrl));
        }
        return lines;
    }

    // The lines up to and including the download's length line.
    QStringList downloadStart(qint64 length) const
    {
        // The check's status, its answer, the download address, the download's status and its
        // length; callers that stop earlier take mid(0, 3).
        return {QStringLiteral("Http QueryInfoStatusCode:200"),
                QStringLiteral("Server response check version msg:") + fileUrl(),
                QStringLiteral("ExcuUpdate,URL=") + fileUrl(),
                QStringLiteral("Http QueryInfoStatusCode:200"),
                QStringLiteral("Content length:%1").arg(length)};
    }

    // How the last runCheck() ended: the stage and, for a failure, its code.
    void expectEnded(UpdateRunEnd::Stage stage, std::optional<ErrorCode> failure) const
    {
        // Without a finished signal there is nothing to compare, so the helper stops here.
        ASSERT_TRUE(m_lastEnd.has_value());
        EXPECT_EQ(m_lastEnd->stage, stage);
        expectOutcome(m_lastEnd->status, failure);
    }

    void expectNothingReplaced()
    {
        // The installed file still holds the old version's bytes, nothing was started and the
        // process was not ended.
        EXPECT_EQ(readFileBytes(m_installed), launcherAt(kRunning));
        EXPECT_TRUE(m_starter.starts.isEmpty());
        EXPECT_TRUE(m_exitCodes.isEmpty());
    }

    LoopbackHttpServer m_server;
    RecordingStarter m_starter;
    QList<int> m_exitCodes;
    UpdateSettings m_settings;
    QString m_installed;
    QList<qint64> m_lastProgress;
    std::function<void()> m_onProgress; // while the download's file is open
    std::optional<UpdateRunEnd> m_lastEnd;
};

// The log lines of a run that found no update: the echoed answer, "Finish Update." and the
// separator.
inline QStringList noUpdate(const QString& answer)
{
    return {QStringLiteral("Server response check version msg:") + answer,
            QStringLiteral("Finish Update."), kSeparator};
}

} // namespace updatetest

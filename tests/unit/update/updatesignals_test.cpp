// What the update's asynchronous steps hand on: the fetched text or why
// none came, and the version check's offer, "no update" or failure. The
// update log reads a failed check like an empty answer; the signals keep
// the two apart.
#include "selfupdatefixture.h"
#include "update/replytextfetch.h"

#include "support/casename.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QTcpServer>

#include <memory>
#include <optional>
#include <string>

using namespace updatetest;

namespace {

// Where a request goes.
enum class Target { Server, ClosedPort, NotHttp };

// An address where connections are refused: a port bound once, then let go.
QString closedPortUrl()
{
    // Listening without a port asks the system for any free loopback port. If even that fails, the
    // address is empty.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return {};
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// holdOpen keeps the connection open after this 200 reply. The fetch cases run with a 1000 ms
// stall bound and expect this to end in ErrorCode::Timeout.
CannedResponse stalled()
{
    CannedResponse response = httpReply(200, "-1", "40");
    response.holdOpen = true;
    return response;
}

// A 302 reply that points at a file: address. The fetch must refuse to follow it, because it is
// neither http nor https.
CannedResponse redirectToFile()
{
    return httpReply(302, "", std::nullopt, {{"Location", "file:///etc/passwd"}});
}

class SignalTest : public SelfUpdateTest
{
protected:
    // Maps a Target to the address a request uses. The fixture's server and a refused port both
    // pass through checkAddress. NotHttp gives an ftp address that the fetch rejects before
    // connecting. The final return is reached only for a Target value this switch does not handle.
    QString addressOf(Target target) const
    {
        switch (target) {
        case Target::Server:
            return checkAddress(m_server.baseUrl());
        case Target::ClosedPort:
            return checkAddress(closedPortUrl());
        case Target::NotHttp:
            return QStringLiteral("ftp://127.0.0.1/getClientVersion.php");
        }
        return {};
    }

    // Compares only the last tail.size() lines of the update log, so the fixture's earlier entries
    // do not matter.
    static void expectLogEndsWith(const QStringList& tail)
    {
        const QStringList lines = updateLogMessages(updateLogPath());
        EXPECT_EQ(lines.mid(lines.size() - tail.size()), tail);
    }
};

// One fetch case: what the server sends, where the request goes, the expected ErrorCode (none on
// success), and the expected text and system error.
struct FetchCase
{
    std::string name;
    CannedResponse response;
    Target target = Target::Server;
    std::optional<ErrorCode> failure;
    QString text; // the fetched text, or the failure's reason
    // 0 unless a code is expected: the HTTP status for ErrorStatus, or QNetworkReply's error
    // number for ConnectionRefused.
    int systemError = 0;
};

// gtest prints the case name for a failing parameter instead of dumping the struct's bytes.
void PrintTo(const FetchCase& fetchCase, std::ostream* out)
{
    *out << fetchCase.name;
}

class ReplyTextFetchTest : public SignalTest, public ::testing::WithParamInterface<FetchCase>
{
};

// Worked cases: TooLong sends 1100 bytes, over the 1024-byte limit in the expected text, so it
// fails with InvalidInput instead of being cut. TextUpToItsFirstNul sends the 7 bytes "-1\0tail"
// and expects only "-1". ConnectionRefused and NotHttp carry no canned reply, because their
// requests never reach the fixture's server.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyTextFetchTest,
    ::testing::Values(
        // An empty answer is a text like any other, not a failure.
        FetchCase{"EmptyBody", httpReply(200, ""), Target::Server, std::nullopt, QString(), 0},
        FetchCase{"TextUpToItsFirstNul", httpReply(200, QByteArray("-1\0tail", 7)), Target::Server,
                  std::nullopt, QStringLiteral("-1"), 0},
        FetchCase{"ErrorStatus", httpReply(404, "http://127.0.0.1/new"), Target::Server,
                  ErrorCode::Network, QStringLiteral("Http status 404"), 404},
        FetchCase{"TooLong", httpReply(200, QByteArray(1100, 'x')), Target::Server,
                  ErrorCode::InvalidInput,
                  QStringLiteral("Server response too long(1024 bytes or more),ignored"), 0},
        FetchCase{"StalledAfterHeaders", stalled(), Target::Server, ErrorCode::Timeout,
                  QStringLiteral("Transfer stalled,no data for 1000 ms"), 0},
        FetchCase{"RedirectToAFile", redirectToFile(), Target::Server, ErrorCode::Refused,
                  QStringLiteral("Update refused.Redirect is not http or https:file:///etc/passwd"),
                  0},
        FetchCase{"ConnectionRefused",
                  {},
                  Target::ClosedPort,
                  ErrorCode::Network,
                  QStringLiteral("Connection refused"),
                  QNetworkReply::ConnectionRefusedError},
        FetchCase{"NotHttp",
                  {},
                  Target::NotHttp,
                  ErrorCode::InvalidInput,
                  QStringLiteral("Address is not http or https"),
                  0}),
    testsupport::CaseName{});

} // namespace

// Runs one fetch per case and checks that fetched fires exactly once, with either the text or the
// failure's reason and system error.
TEST_P(ReplyTextFetchTest, GivesTheTextOrWhyThereIsNone)
{
    const FetchCase& c = GetParam();
    m_server.serve(kPage, c.response);
    QNetworkAccessManager manager;
    HttpTransfer::Bounds bounds;
    bounds.stallMs = 1000;
    const std::unique_ptr<ReplyTextFetch> fetch(
        fetchReplyText(manager, addressOf(c.target), bounds, nullptr));
    // reply stays empty until the first fetched signal. replies counts every emission, so a second
    // emission before the checks makes the last check fail.
    std::optional<Result<QString>> reply;
    int replies = 0;
    QObject::connect(fetch.get(), &ReplyTextFetch::fetched, [&](const Result<QString>& r) {
        reply = r;
        ++replies;
    });
    // If nothing arrives, the ASSERT ends the test here, so *reply below is never read while
    // empty.
    ASSERT_TRUE(waitFor([&] { return reply.has_value(); }));
    ASSERT_NO_FATAL_FAILURE(expectOutcome(*reply, c.failure));
    // A success compares its text with c.text, and a failure compares its error text with c.text.
    EXPECT_EQ(reply->ok() ? reply->value() : reply->errorText(), c.text);
    EXPECT_EQ(reply->systemError(), c.systemError);
    EXPECT_EQ(replies, 1);
}

namespace {

// One version-check case: the canned answer, the expected failure, and either the offered address
// or the answer that the log should show.
struct CheckCase
{
    std::string name;
    CannedResponse response;
    Target target = Target::Server;
    std::optional<ErrorCode> failure;
    QString offer;        // the offered address; empty: no offer
    QString loggedAnswer; // what the log's answer line shows when nothing is offered
};

void PrintTo(const CheckCase& checkCase, std::ostream* out)
{
    *out << checkCase.name;
}

class CheckOutcomeTest : public SignalTest, public ::testing::WithParamInterface<CheckCase>
{
};

INSTANTIATE_TEST_SUITE_P(
    Answers, CheckOutcomeTest,
    ::testing::Values(
        CheckCase{"EmptyAnswer", httpReply(200, ""), Target::Server, std::nullopt, QString(),
                  QString()},
        CheckCase{"NegativeAnswer", httpReply(200, "-1 come back later"), Target::Server,
                  std::nullopt, QString(), QStringLiteral("-1 come back later")},
        CheckCase{"Address", httpReply(200, "http://127.0.0.1:9/new\n"), Target::Server,
                  std::nullopt, QStringLiteral("http://127.0.0.1:9/new\n"), QString()},
        // Each of these logs the same lines as the empty answer above.
        CheckCase{"ErrorStatus", httpReply(503, "http://127.0.0.1:9/new"), Target::Server,
                  ErrorCode::Network, QString(), QString()},
        CheckCase{"Stalled", stalled(), Target::Server, ErrorCode::Timeout, QString(), QString()},
        CheckCase{
            "ConnectionRefused", {}, Target::ClosedPort, ErrorCode::Network, QString(), QString()}),
    testsupport::CaseName{});

} // namespace

// Three ends. A failed check must still log the lines of an empty answer. A success without an
// offer must hold an empty value and log the answer. An offer must carry the address, and that
// address must also become downloadUrl.
TEST_P(CheckOutcomeTest, TellsAnOfferNoUpdateAndAFailureApart)
{
    const CheckCase& c = GetParam();
    m_server.serve(kPage, c.response);
    UpdateClient updater(m_settings);
    std::optional<CheckOutcome> outcome;
    QObject::connect(&updater, &UpdateClient::versionChecked,
                     [&](const CheckOutcome& o) { outcome = o; });
    // Only ClosedPort changes the base. These cases never use NotHttp.
    const QString base = c.target == Target::ClosedPort ? closedPortUrl() : m_server.baseUrl();
    updater.checkVersion(base, m_settings.checkPage, kRunning);
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    ASSERT_NO_FATAL_FAILURE(expectOutcome(*outcome, c.failure));
    // expectLogEndsWith returns void, so this return both checks the log and ends the test.
    if (c.failure)
        return expectLogEndsWith(noUpdate(QString()));
    if (c.offer.isEmpty()) {
        EXPECT_FALSE(outcome->value().has_value());
        return expectLogEndsWith(noUpdate(c.loggedAnswer));
    }
    ASSERT_TRUE(outcome->value().has_value());
    EXPECT_EQ(outcome->value()->address, c.offer);
    EXPECT_EQ(updater.downloadUrl(), c.offer);
}

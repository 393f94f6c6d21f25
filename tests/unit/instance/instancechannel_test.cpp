#include "instance/instancechannel.h"
#include "instance/instanceclaim.h"
#include "instance/instanceclient.h"
#include "instance/instanceprotocol.h"
#include "instance/instanceserver.h"
#include "platform/instancelock.h"

#include "support/casename.h"
#include "support/lockholder.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace launcher;
using namespace std::chrono_literals;

namespace {

// Runs a blocking client call on another thread while this one serves.
template <typename F> auto whileServing(F call)
{
    auto result = std::async(std::launch::async, std::move(call));
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return result.wait_for(0s) == std::future_status::ready; }, 60000));
    return result.get();
}

class InstanceChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server.setHandler("raise", [this](const QByteArray&) -> Result<QByteArray> {
            ++m_raises;
            return QByteArray();
        });
        m_server.setHandler("echo", [](const QByteArray& argument) -> Result<QByteArray> {
            return QByteArray(argument + "\nsecond line");
        });
        m_server.setHandler("toggle", [](const QByteArray&) -> Result<QByteArray> {
            return fail(ErrorCode::NotFound, QStringLiteral("no game window"));
        });
    }

    Result<QByteArray> send(const QByteArray& name, const QByteArray& argument = {})
    {
        return whileServing([&] { return InstanceClient(m_socket).send(name, argument); });
    }

    const QString m_install = testsupport::makeTemporaryFolder(QStringLiteral("install")) + u'/';
    const QString m_socket = instanceSocketPath(m_install);
    InstanceServer m_server;
    int m_raises = 0;
};

struct ExchangeCase
{
    std::string name;
    QByteArray request;
    QByteArray argument;
    bool ok;
    QByteArray body;   // when ok
    QString errorText; // when not
};

class ExchangeTest : public InstanceChannelTest, public ::testing::WithParamInterface<ExchangeCase>
{
};

const ExchangeCase kExchanges[] = {
    {"EmptyAnswer", "raise", {}, true, {}, {}},
    {"ArgumentAndLinesComeBack", "echo", "a b", true, "a b\nsecond line", {}},
    {"HandlerErrorsReachTheClient", "toggle", {}, false, {}, QStringLiteral("no game window")},
    {"UnknownRequestsAreAnsweredAsSuch",
     "cookies",
     {},
     false,
     {},
     QStringLiteral("unknown request cookies")},
};

INSTANTIATE_TEST_SUITE_P(Requests, ExchangeTest, ::testing::ValuesIn(kExchanges),
                         testsupport::CaseName{});

TEST_P(ExchangeTest, TheClientGetsTheHandlersAnswer)
{
    const ExchangeCase& c = GetParam();
    ASSERT_TRUE(m_server.listen(m_socket).ok());
    const Result<QByteArray> answer = send(c.request, c.argument);
    ASSERT_EQ(answer.ok(), c.ok) << answer.errorText().toStdString();
    if (c.ok) {
        EXPECT_EQ(answer.value(), c.body);
    } else {
        EXPECT_EQ(answer.errorCode(), ErrorCode::Refused);
        EXPECT_EQ(answer.errorText(), c.errorText);
    }
}

TEST_F(InstanceChannelTest, EveryInstallationHasItsOwnPrivateSocket)
{
    EXPECT_FALSE(m_socket.isEmpty());
    EXPECT_NE(instanceSocketPath(QStringLiteral("/other/home/install/")), m_socket);
    EXPECT_EQ(instanceSocketPath(m_install), m_socket);
    ASSERT_TRUE(m_server.listen(m_socket).ok());
    const QFileInfo info(m_socket);
    EXPECT_EQ(info.permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
}

TEST_F(InstanceChannelTest, NobodyListeningIsNotFound)
{
    EXPECT_EQ(send("raise").errorCode(), ErrorCode::NotFound);
    ASSERT_TRUE(m_server.listen(m_socket).ok());
    ASSERT_TRUE(send("raise").ok());
    m_server.stopListening();
    EXPECT_FALSE(QFileInfo::exists(m_socket));
    EXPECT_EQ(send("raise").errorCode(), ErrorCode::NotFound);
    EXPECT_EQ(m_raises, 1);
}

TEST_F(InstanceChannelTest, AStaleSocketOfAnEndedLauncherIsReplaced)
{
    // A socket file that nobody listens on, as a killed launcher leaves it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(m_socket);
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(m_socket));
    EXPECT_EQ(send("raise").errorCode(), ErrorCode::NotFound);

    const Status listening = m_server.listen(m_socket);
    ASSERT_TRUE(listening.ok()) << listening.errorText().toStdString();
    EXPECT_TRUE(send("raise").ok());
}

TEST_F(InstanceChannelTest, SilentAndOverlongClientsDoNotHoldTheServer)
{
    ASSERT_TRUE(m_server.listen(m_socket).ok());
    QLocalSocket silent;
    silent.connectToServer(m_socket);
    ASSERT_TRUE(silent.waitForConnected(10000));
    QLocalSocket overlong;
    overlong.connectToServer(m_socket);
    ASSERT_TRUE(overlong.waitForConnected(10000));
    overlong.write(QByteArray(2 * kMaxRequestBytes, 'a'));

    EXPECT_TRUE(send("raise").ok());
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return overlong.state() == QLocalSocket::UnconnectedState; }, 30000));
    EXPECT_EQ(overlong.readAll(), QByteArray());
    // The silent one is dropped once its time is up.
    EXPECT_TRUE(
        testsupport::waitFor([&] { return silent.state() == QLocalSocket::UnconnectedState; },
                             InstanceServer::kRequestTimeoutMs * 4));
}

class InstanceClaimTest : public InstanceChannelTest
{
protected:
    InstanceClaim claim(std::chrono::milliseconds bound)
    {
        return whileServing([&] { return claimInstance(m_lock, m_socket, "raise", bound); });
    }

    const QString m_lock = m_install + QStringLiteral("launcher.lock");
};

TEST_F(InstanceClaimTest, AFreeLockMakesThisTheLauncher)
{
    const InstanceClaim first = claim(10s);
    EXPECT_EQ(first.outcome, InstanceClaim::Outcome::Primary);
    EXPECT_TRUE(first.lock.isHeld());
    EXPECT_TRUE(first.reason.isEmpty());
    EXPECT_EQ(m_raises, 0);
}

TEST_F(InstanceClaimTest, TheHolderThatAnswersIsAskedAndTheStartEnds)
{
    Result<InstanceLock> held = InstanceLock::tryAcquire(m_lock);
    ASSERT_TRUE(held.ok());
    ASSERT_TRUE(m_server.listen(m_socket).ok());
    const InstanceClaim second = claim(10s);
    EXPECT_EQ(second.outcome, InstanceClaim::Outcome::Forwarded);
    EXPECT_FALSE(second.lock.isHeld());
    EXPECT_EQ(m_raises, 1);
}

TEST_F(InstanceClaimTest, AHolderThatNeverAnswersFailsTheStartAfterTheBound)
{
    Result<InstanceLock> held = InstanceLock::tryAcquire(m_lock);
    ASSERT_TRUE(held.ok());
    const InstanceClaim second = claim(300ms);
    EXPECT_EQ(second.outcome, InstanceClaim::Outcome::Failed);
    EXPECT_FALSE(second.lock.isHeld());
    EXPECT_TRUE(second.reason.contains(QStringLiteral("did not answer")))
        << second.reason.toStdString();
}

TEST_F(InstanceClaimTest, AnEndingHolderIsSucceeded)
{
    ASSERT_TRUE(InstanceLock::tryAcquire(m_lock).ok());
    testsupport::LockHolder holder(m_lock);
    ASSERT_TRUE(holder.waitUntilHeld());
    auto claiming = std::async(std::launch::async,
                               [this] { return claimInstance(m_lock, m_socket, "raise", 30s); });
    holder.kill();
    const InstanceClaim next = claiming.get();
    EXPECT_EQ(next.outcome, InstanceClaim::Outcome::Primary);
    EXPECT_TRUE(next.lock.isHeld());
}

TEST_F(InstanceClaimTest, AnUnusableLockFileDoesNotStopTheStart)
{
    for (const QString& path : QStringList{QString(), m_install + QStringLiteral("a-folder")}) {
        SCOPED_TRACE(path.toStdString());
        QDir().mkpath(m_install + QStringLiteral("a-folder"));
        const InstanceClaim claim = claimInstance(path, m_socket, "raise", 10s);
        EXPECT_EQ(claim.outcome, InstanceClaim::Outcome::Primary);
        EXPECT_FALSE(claim.lock.isHeld());
        EXPECT_FALSE(claim.reason.isEmpty());
    }
}

} // namespace

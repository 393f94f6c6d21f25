#include "platform/instancelock.h"
#include "platform/peercredentials.h"

#include "support/lockholder.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace launcher;
using namespace std::chrono_literals;

namespace {

class InstanceLockTest : public ::testing::Test
{
protected:
    // The folder does not exist yet: the lock makes it.
    const QString m_path = testsupport::makeTemporaryFolder(QStringLiteral("lock")) +
                           QStringLiteral("/install/launcher.lock");
};

TEST_F(InstanceLockTest, OneHolderAtATimeAndTheFileStays)
{
    Result<InstanceLock> first = InstanceLock::tryAcquire(m_path);
    ASSERT_TRUE(first.ok()) << first.errorText().toStdString();
    EXPECT_TRUE(first.value().isHeld());
    // A second open of the file is a second holder, even in this process.
    const Result<InstanceLock> second = InstanceLock::tryAcquire(m_path);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.errorCode(), ErrorCode::Refused);

    first.value().release();
    EXPECT_FALSE(first.value().isHeld());
    EXPECT_TRUE(QFileInfo::exists(m_path));
    EXPECT_TRUE(InstanceLock::tryAcquire(m_path).ok());
}

TEST_F(InstanceLockTest, AMovedLockStaysHeldUntilItsLastOwnerGoes)
{
    std::optional<InstanceLock> moved;
    {
        Result<InstanceLock> lock = InstanceLock::tryAcquire(m_path);
        ASSERT_TRUE(lock.ok());
        moved = std::move(lock).value();
    }
    EXPECT_FALSE(InstanceLock::tryAcquire(m_path).ok());
    moved.reset();
    EXPECT_TRUE(InstanceLock::tryAcquire(m_path).ok());
}

TEST_F(InstanceLockTest, AnotherProcessBlocksUntilItIsKilled)
{
    ASSERT_TRUE(InstanceLock::tryAcquire(m_path).ok()); // creates the folder
    testsupport::LockHolder holder(m_path);
    ASSERT_TRUE(holder.waitUntilHeld());
    EXPECT_EQ(InstanceLock::tryAcquire(m_path).errorCode(), ErrorCode::Refused);
    const Result<InstanceLock> waited = InstanceLock::acquire(m_path, 200ms);
    ASSERT_FALSE(waited.ok());
    EXPECT_EQ(waited.errorCode(), ErrorCode::Timeout);

    holder.kill();
    EXPECT_TRUE(InstanceLock::tryAcquire(m_path).ok());
}

TEST_F(InstanceLockTest, TheBoundedWaitTakesTheLockWhenTheHolderEnds)
{
    ASSERT_TRUE(InstanceLock::tryAcquire(m_path).ok());
    testsupport::LockHolder holder(m_path);
    ASSERT_TRUE(holder.waitUntilHeld());
    auto waiting =
        std::async(std::launch::async, [this] { return InstanceLock::acquire(m_path, 30s); });
    holder.kill();
    const Result<InstanceLock> lock = waiting.get();
    EXPECT_TRUE(lock.ok()) << lock.errorText().toStdString();
}

TEST_F(InstanceLockTest, AFileThatCannotBeOpenedIsNoLock)
{
    // A folder in the file's place.
    QDir().mkpath(m_path);
    const Result<InstanceLock> lock = InstanceLock::tryAcquire(m_path);
    ASSERT_FALSE(lock.ok());
    EXPECT_NE(lock.errorCode(), ErrorCode::Refused);
}

// The peer's user, as the system recorded it at connect time.
TEST(PeerCredentials, OnlyThisUsersPeersPass)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(checkPeerIsCurrentUser(pair[0]).ok());
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_FALSE(checkPeerIsCurrentUser(-1).ok());

    if (::getuid() != 0)
        GTEST_SKIP() << "connecting as another user needs root";
    // A child that becomes another user before it connects.
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("peer"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/s"));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), static_cast<qsizetype>(sizeof address.sun_path));
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::chmod(path.constData(), 0777), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls here: the parent has threads.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(3);
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(fd, &byte, 1); // until the parent closes
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    const int accepted = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    const Status other = checkPeerIsCurrentUser(accepted);
    ::close(accepted);
    ::close(listener);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(other.errorCode(), ErrorCode::Refused);
}

} // namespace

#include "app/handoverstarter.h"
#include "app/handovertoken.h"

#include "support/casename.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace launcher;

namespace {

QByteArray bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

qint64 bootClockMs(qint64 offsetMs = 0)
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + offsetMs;
}

QByteArray tokenText(const QByteArray& id, qint64 atMs)
{
    return id + '\n' + QByteArray::number(atMs) + '\n';
}

bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
           file.setPermissions(permissions);
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Puts something at the token's place the way a forger or an old run would.
struct PlantedToken
{
    const char* name;
    std::function<bool(const QString& path)> plant;
};

void PrintTo(const PlantedToken& planted, std::ostream* os)
{
    *os << planted.name;
}

const PlantedToken kRefused[] = {
    {"nothing", [](const QString&) { return true; }},
    {"older_than_the_bound",
     [](const QString& path) {
         return writeFile(path, tokenText(bootId(), bootClockMs(-61000)), kOwnerOnly);
     }},
    {"from_the_future",
     [](const QString& path) {
         return writeFile(path, tokenText(bootId(), bootClockMs(5000)), kOwnerOnly);
     }},
    {"of_another_boot",
     [](const QString& path) {
         return writeFile(path, tokenText("5d1f0c3e-0000-4000-8000-000000000000", bootClockMs()),
                          kOwnerOnly);
     }},
    {"readable_by_others",
     [](const QString& path) {
         return writeFile(path, tokenText(bootId(), bootClockMs()), kOwnerOnly | QFile::ReadOther);
     }},
    {"garbage", [](const QString& path) { return writeFile(path, "let me in\n", kOwnerOnly); }},
    {"oversized",
     [](const QString& path) {
         return writeFile(path, tokenText(bootId(), bootClockMs()) + QByteArray(300, '\n'),
                          kOwnerOnly);
     }},
    {"link_to_a_good_token",
     [](const QString& path) {
         const QString good = path + QStringLiteral(".good");
         return writeFile(good, tokenText(bootId(), bootClockMs()), kOwnerOnly) &&
                QFile::link(good, path);
     }},
};

class RefusedToken : public ::testing::TestWithParam<PlantedToken>
{
};

} // namespace

TEST(HandOverToken, CountsOnceWhenLeftJustBefore)
{
    const HandOverToken token(testsupport::makeTemporaryFolder(QStringLiteral("token")));
    ASSERT_TRUE(token.leave().ok());
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(token.path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);

    const Status first = token.take();
    EXPECT_TRUE(first.ok()) << first.errorText().toStdString();
    EXPECT_FALSE(QFile::exists(token.path()));
    EXPECT_FALSE(token.take().ok()) << "a token counts once";
}

// Each fails safe: the successor ends the session, and nothing stays behind
// for the next start to find.
TEST_P(RefusedToken, DoesNotCountAndIsGone)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("token"));
    const HandOverToken token(folder);
    ASSERT_TRUE(GetParam().plant(token.path()));
    EXPECT_FALSE(token.take().ok());
    EXPECT_FALSE(QFileInfo(token.path()).isSymLink() || QFileInfo::exists(token.path()));
}

INSTANTIATE_TEST_SUITE_P(Planted, RefusedToken, ::testing::ValuesIn(kRefused),
                         testsupport::CaseName());

namespace {

class AnsweringStarter final : public ProcessStarter
{
public:
    explicit AnsweringStarter(Status answer) : m_answer(std::move(answer)) {}
    Status startDetached(const QString&, const QString&) override { return m_answer; }

private:
    Status m_answer;
};

} // namespace

// Only a successor that started finds the word; one that did not start
// leaves none for a later start from an entry.
TEST(HandOverStarter, LeavesTheTokenOnlyForAStartedSuccessor)
{
    struct Case
    {
        const char* name;
        Status answer;
        bool handedOver;
    };
    const Case cases[] = {
        {"started", success(), true},
        {"failed", fail(ErrorCode::AccessDenied, QStringLiteral("noexec")), false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("starter"));
        AnsweringStarter inner(item.answer);
        HandOverStarter starter(inner, folder);
        EXPECT_EQ(starter.startDetached(QStringLiteral("/bin/true"), QString()).ok(),
                  item.handedOver);
        EXPECT_EQ(starter.handedOver(), item.handedOver);
        EXPECT_EQ(HandOverToken(folder).take().ok(), item.handedOver);
    }
}

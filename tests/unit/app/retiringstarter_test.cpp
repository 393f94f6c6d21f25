#include "app/retiringstarter.h"

#include "instance/instancechannel.h"
#include "instance/instanceserver.h"
#include "support/temphome.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace launcher;

namespace {

// Notes whether the launcher still listened when the successor started.
class WatchingStarter final : public ProcessStarter
{
public:
    explicit WatchingStarter(const InstanceServer& server) : m_server(server) {}

    Status startDetached(const QString& program, const QString& commandLine) override
    {
        listenedAtStart = m_server.isListening();
        started = program + u'|' + commandLine;
        return success();
    }

    bool listenedAtStart = true;
    QString started;

private:
    const InstanceServer& m_server;
};

// A successor that still found this launcher listening would hand its start
// back to it and end, leaving no launcher once this one has gone.
TEST(RetiringStarter, StopsListeningBeforeTheSuccessorStarts)
{
    InstanceServer server;
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("retiring")) + u'/';
    ASSERT_TRUE(server.listen(instanceSocketPath(folder)).ok());
    WatchingStarter inner(server);
    RetiringStarter starter(inner, server);
    EXPECT_TRUE(starter.startDetached(QStringLiteral("/d/new"), QStringLiteral("-d /i/old")).ok());
    EXPECT_EQ(inner.started, QStringLiteral("/d/new|-d /i/old"));
    EXPECT_FALSE(inner.listenedAtStart);
}

// A failed start keeps this launcher (the update's hand-over, a
// re-selection): later starts must still find it.
TEST(RetiringStarter, ListensAgainWhenTheSuccessorDoesNotStart)
{
    InstanceServer server;
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("retiring-fail")) + u'/';
    ASSERT_TRUE(server.listen(instanceSocketPath(folder)).ok());
    RetiringStarter starter(ProcessStarter::system(), server);
    EXPECT_FALSE(starter.startDetached(folder + QStringLiteral("missing"), QString()).ok());
    EXPECT_TRUE(server.isListening());
    EXPECT_TRUE(QFileInfo::exists(instanceSocketPath(folder)));
}

} // namespace

/*
 * Covers two pieces of start-up: the GL renderer probe under Xvfb, and WebEngineSwitches, which
 * adds a switch to QTWEBENGINE_CHROMIUM_FLAGS while it lives. The fixture records the variable's
 * state before each test and puts it back afterwards, so the cases that set it, empty it or unset
 * it do not leak into later tests. The switch test checks that restore() brings back the exact
 * earlier state. It also checks that a second restore() and the destructor then leave alone a
 * value changed since.
 */
#include "app/glrenderer.h"
#include "app/webengineswitches.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>

using namespace launcher;

namespace {

const char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";

// Puts the variable back as the test found it.
class FlagsVariableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(kFlags))
            m_before = qgetenv(kFlags);
    }
    void TearDown() override
    {
        if (m_before)
            qputenv(kFlags, *m_before);
        else
            qunsetenv(kFlags);
    }

    // nullopt means the variable was unset, which TearDown must keep apart from set-but-empty.
    std::optional<QByteArray> m_before;
};

} // namespace

TEST(GlRendererProbe, ReadsXvfbsSoftwareDriver)
{
    const Result<GlRenderer> gl = probeGlRenderer();
    ASSERT_TRUE(gl) << gl.errorText().toStdString();
    EXPECT_FALSE(gl.value().vendor.isEmpty());
    EXPECT_FALSE(gl.value().version.isEmpty());
    // Under Xvfb the driver is expected to be a software one; describe() is printed when it is
    // not.
    EXPECT_TRUE(gl.value().isSoftware()) << gl.value().describe().toStdString();
}

TEST_F(FlagsVariableTest, AddsTheSwitchesUntilRestoredThenPutsTheUsersValueBack)
{
    struct Case
    {
        const char* name;
        std::optional<QByteArray> before; // nullopt: not set
    };
    const Case cases[] = {{"set", QByteArray("--enable-logging")},
                          {"set but empty", QByteArray("")},
                          {"not set", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            qputenv(kFlags, *c.before);
        else
            qunsetenv(kFlags);
        {
            WebEngineSwitches switches;
            EXPECT_TRUE(qgetenv(kFlags).contains("--ignore-gpu-blocklist"))
                << qgetenv(kFlags).data();
            // The user's flags stay at the front, so "--enable-logging" is still the start of the
            // value and the added switch comes after it.
            EXPECT_TRUE(qgetenv(kFlags).startsWith(c.before.value_or(QByteArray())));
            switches.restore();
            EXPECT_EQ(qEnvironmentVariableIsSet(kFlags), c.before.has_value());
            EXPECT_EQ(qgetenv(kFlags), c.before.value_or(QByteArray()));
            // A second call, and the destructor, leave it alone.
            qputenv(kFlags, "--changed-since");
            // The value was changed after the first restore(); the second restore() and the end of
            // the scope must both leave "--changed-since" in place.
            switches.restore();
        }
        EXPECT_EQ(qgetenv(kFlags), QByteArray("--changed-since"));
    }
}

TEST_F(FlagsVariableTest, LeavesDisableGpuAlone)
{
    qputenv(kFlags, "--disable-gpu");
    {
        WebEngineSwitches switches;
        // With --disable-gpu present, the switches add nothing, and the value is unchanged both
        // while they live and after they are destroyed.
        EXPECT_EQ(qgetenv(kFlags), QByteArray("--disable-gpu"));
    }
    EXPECT_EQ(qgetenv(kFlags), QByteArray("--disable-gpu"));
}

// The real launcher's log from the login page to the game page: a player's
// run (no logging rule) holds info lines and no debug line; a rule in
// QT_LOGGING_RULES turns the debug lines on, as in any Qt program.
#include "support/casename.h"
#include "support/demoplatform.h"
#include "support/processrunner.h"

#include "support/desktop/desktope2etest.h"
#include "support/desktop/launcherrun.h"
#include "support/desktop/loginform.h"
#include "support/desktop/xdotool.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::waitFor;

namespace {

// Every line starts with its kind, so debug lines can be told apart.
const QString kPattern =
    QStringLiteral("QT_MESSAGE_PATTERN=%{type} %{if-category}%{category}: %{endif}%{message}");

struct RuleCase
{
    std::string name;
    QString rule; // empty: none at all
    bool debugLines;
};

void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

class DefaultLogE2e : public DesktopE2eTest, public ::testing::WithParamInterface<RuleCase>
{
};

QStringList linesOfKind(const QString& log, const QString& kind)
{
    QStringList found;
    for (const QString& line : log.split(u'\n')) {
        if (line.startsWith(kind + u' '))
            found.append(line);
    }
    return found;
}

} // namespace

TEST_P(DefaultLogE2e, DebugLinesOnlyWhenARuleAsksForThem)
{
    const RuleCase& c = GetParam();
    LauncherRun run;
    QStringList env = run.environment();
    env.removeIf([](const QString& entry) {
        return entry.startsWith(QLatin1String("QT_LOGGING_RULES=")) ||
               entry.startsWith(QLatin1String("QT_MESSAGE_PATTERN="));
    });
    env << kPattern;
    if (!c.rule.isEmpty())
        env << QStringLiteral("QT_LOGGING_RULES=") + c.rule;
    run.setEnvironment(env);

    // From the login page through a login and a server to the game page,
    // each step told by an info line or by the platform's requests.
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.waitForWindows()) << run.log().toStdString();
    ASSERT_TRUE(run.waitForLog(QStringLiteral("showing the login page")))
        << run.log().toStdString();
    ASSERT_TRUE(LoginForm(run).fillDemoAccount());
    ASSERT_TRUE(xdo::keys({QStringLiteral("Return")}));
    ASSERT_TRUE(waitFor([&] { return m_platform->requestCount(demoroutes::kServerList) >= 1; }));
    ASSERT_TRUE(
        xdo::keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Return")}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launcher.game: game window opens")))
        << run.log().toStdString();
    ASSERT_TRUE(waitFor([&] {
        return m_platform->requestCount(QStringLiteral("/static/coin.svg")) >= 1;
    })) << run.log().toStdString();

    const QString log = run.log();
    EXPECT_FALSE(linesOfKind(log, QStringLiteral("info")).isEmpty()) << log.toStdString();
    const QStringList debug = linesOfKind(log, QStringLiteral("debug"));
    if (c.debugLines) {
        EXPECT_TRUE(log.contains(QStringLiteral("debug launcher.browser: navigating to ")))
            << log.toStdString();
    } else {
        EXPECT_TRUE(debug.isEmpty()) << debug.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, DefaultLogE2e,
                         ::testing::Values(RuleCase{"NoRule", QString(), false},
                                           RuleCase{"ProductDebugOn",
                                                    QStringLiteral("launcher.*.debug=true"), true}),
                         testsupport::CaseName());

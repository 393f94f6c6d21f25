// Real game engines, installed from the npm registry by the test set-up, on
// the player's road into the real game window: the engine starts with the
// renderer it picks itself and keeps drawing frames; three.js gets a WebGL
// context on this machine's software OpenGL. The launcher runs with the
// engine switches it chooses itself: the test runner's --disable-gpu is
// taken out of its environment.
#include "support/casename.h"
#include "support/demoplatform.h"
#include "support/framereports.h"
#include "support/processrunner.h"

#include "support/desktop/desktope2etest.h"
#include "support/desktop/launcherrun.h"
#include "support/desktop/loginform.h"
#include "support/desktop/screen.h"
#include "support/desktop/xdotool.h"

#include <gtest/gtest.h>

#include <optional>

using testsupport::waitFor;

namespace {

struct EngineCase
{
    const char* name;
    const char* page;
    const char* engine;
    bool needsWebgl; // draws with WebGL only: no context means no game
};

void PrintTo(const EngineCase& c, std::ostream* os)
{
    *os << c.name;
}

const EngineCase kEngines[] = {
    {"Phaser", "phaser.html", "phaser", false},
    {"ThreeJs", "three.html", "three", true},
};

class RealGamesE2e : public DesktopE2eTest, public ::testing::WithParamInterface<EngineCase>
{
protected:
    void SetUp() override
    {
        DesktopE2eTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(realgames::installedEngines().isEmpty())
            << "the game engines are not installed; ./test installs them "
               "(install_real_games in scripts/common.sh)";
        // The build's port serves the engine's page instead of the demo game.
        m_platform.reset();
        m_platform = std::make_unique<DemoPlatform>(
            realgames::platformArguments(QString::fromLatin1(GetParam().page)),
            DemoPlatform::Port::Build);
        ASSERT_TRUE(m_platform->isListening())
            << m_platform->whyNotListeningOnBuildPort().toStdString();
        QStringList env = m_run.environment();
        env.removeIf([](const QString& variable) {
            return variable.startsWith(QLatin1String("QTWEBENGINE_CHROMIUM_FLAGS="));
        });
        m_run.setEnvironment(env);
    }

    // Logs in with real keys and picks the first server, whose address
    // shows the engine's page in the game window.
    void playFirstServer()
    {
        ASSERT_TRUE(m_run.start());
        ASSERT_TRUE(m_run.waitForWindows()) << m_run.log().toStdString();
        ASSERT_TRUE(m_run.waitForLog(QStringLiteral("showing the login page")));
        ASSERT_TRUE(m_form.fillDemoAccount());
        ASSERT_TRUE(xdo::key(QStringLiteral("Return")));
        ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + m_platform->baseUrl() +
                                     demoroutes::kServerList));
        ASSERT_TRUE(m_form.keysIntoPage({QStringLiteral("Tab")}));
        ASSERT_TRUE(m_form.keysIntoPage({QStringLiteral("Tab")}));
        ASSERT_TRUE(xdo::key(QStringLiteral("Return")));
        ASSERT_TRUE(m_run.waitForLog(QStringLiteral("loaded ") + m_platform->baseUrl() +
                                     demoroutes::gamePage(1)))
            << m_run.log().toStdString();
    }

    QList<FrameReport> reports() const { return realgames::frameReports(m_platform->requestLog()); }

    // The first report for which accept holds, waiting for it.
    std::optional<FrameReport> waitForReport(const std::function<bool(const FrameReport&)>& accept)
    {
        std::optional<FrameReport> found;
        waitFor(
            [&] {
                for (const FrameReport& report : reports()) {
                    if (accept(report)) {
                        found = report;
                        return true;
                    }
                }
                return false;
            },
            90000);
        return found;
    }

    std::string lastReport() const
    {
        const QList<FrameReport> all = reports();
        return all.isEmpty() ? std::string("no frame report arrived")
                             : all.last().describe().toStdString();
    }

    LauncherRun m_run;
    const LoginForm m_form{m_run};
};

} // namespace

TEST_P(RealGamesE2e, TheEngineStartsInTheGameWindowAndKeepsDrawing)
{
    const EngineCase& engine = GetParam();
    playFirstServer();
    if (HasFatalFailure())
        return;

    // Once the engine has started or given up, the page says with what.
    const std::optional<FrameReport> started = waitForReport(
        [](const FrameReport& report) { return report.renderer != QLatin1String("starting"); });
    ASSERT_TRUE(started.has_value()) << lastReport();
    EXPECT_EQ(started->engine, QLatin1String(engine.engine));
    ASSERT_TRUE(started->error.isEmpty()) << started->describe().toStdString();
    // The page fills the game window below its band.
    EXPECT_EQ(started->size,
              QStringLiteral("%1x%2").arg(m_workArea.width()).arg(m_workArea.height() - 30))
        << started->describe().toStdString();
    if (engine.needsWebgl) {
        EXPECT_EQ(started->renderer, QLatin1String("webgl")) << started->describe().toStdString();
        EXPECT_GE(started->context, 1) << started->describe().toStdString();
        EXPECT_GE(started->webgl, 1) << started->describe().toStdString();
    } else {
        EXPECT_TRUE(started->renderer == QLatin1String("canvas") ||
                    started->renderer == QLatin1String("webgl"))
            << started->describe().toStdString();
    }

    // Frames keep coming: two reports later, more have been drawn.
    const std::optional<FrameReport> later = waitForReport([&](const FrameReport& report) {
        return report.seq >= started->seq + 2 && report.frames > started->frames;
    });
    ASSERT_TRUE(later.has_value()) << "no frames drawn after " << started->describe().toStdString()
                                   << "; last: " << lastReport();
    grabScreen().save(
        screenshotPath(QStringLiteral("realgames-%1.png").arg(QLatin1String(engine.engine))));
    RecordProperty("renderer", later->renderer.toStdString());
    RecordProperty(
        "fps", QString::number(realgames::framesPerSecond(*started, *later), 'f', 1).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Engines, RealGamesE2e, ::testing::ValuesIn(kEngines),
                         testsupport::CaseName());

// A page in the launcher's secondary game window asks for a WebGL 2 context
// and reports what it got to a loopback server; ./test runs every launcher
// with --disable-gpu, so each case sets the engine's flags itself.
#include "secondaryrun.h"

#include "support/casename.h"
#include "support/launcherprofile.h"
#include "support/loopbackhttpserver.h"
#include "support/processrunner.h"

#include "support/desktop/x11peerprocess.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <string>

using testsupport::waitFor;

namespace {

const QByteArray kPage = R"(<!doctype html><html><body><script>
var gl = document.createElement('canvas').getContext('webgl2');
var renderer = '';
if (gl) {
    var info = gl.getExtension('WEBGL_debug_renderer_info');
    renderer = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : '';
}
fetch('/report?webgl2=' + (gl ? 'yes' : 'no') + '&renderer=' + encodeURIComponent(renderer));
</script></body></html>)";

struct EngineCase
{
    std::string name;
    const char* chromiumFlags;
    const char* webgl2; // what the page reports: "yes" or "no"
    const char* decision;
};

const EngineCase kCases[] = {
    {"SoftwareOpenGlGivesWebGl2", "", "yes", "asking the engine to use it"},
    {"DisableGpuStaysInForce", "--disable-gpu", "no", "--disable-gpu is set and stays in force"},
};

class WebGlE2e : public ::testing::TestWithParam<EngineCase>
{
protected:
    QStringList environment(const char* chromiumFlags) const
    {
        QStringList environment = m_profile.environment();
        environment.removeIf([](const QString& entry) {
            return entry.startsWith(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS="));
        });
        return environment << QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=") +
                                  QString::fromLatin1(chromiumFlags);
    }

    // The page's report, once it came.
    QUrlQuery report() const
    {
        for (const QByteArray& target : m_server.requests()) {
            if (target.startsWith("/report?"))
                return QUrlQuery(QString::fromUtf8(target.mid(target.indexOf('?') + 1)));
        }
        return {};
    }

    testsupport::LauncherProfile m_profile;
    testsupport::LoopbackHttpServer m_server;
};

INSTANTIATE_TEST_SUITE_P(EngineFlags, WebGlE2e, ::testing::ValuesIn(kCases),
                         testsupport::CaseName{});

} // namespace

TEST_P(WebGlE2e, PageGetsWebGlOnSoftwareOpenGlUnlessTheGpuIsOff)
{
    const EngineCase& c = GetParam();
    m_server.serve("/webgl.html",
                   testsupport::httpReply(200, kPage, std::nullopt,
                                          {{"Content-Type", "text/html; charset=utf-8"}}));
    m_server.serve("/report", testsupport::httpReply(204, {}));
    PeerWindow host;
    ASSERT_NE(host.id, 0U);
    SecondaryRun run(environment(c.chromiumFlags), host.id,
                     m_server.baseUrl() + QStringLiteral("/webgl.html"));
    ASSERT_TRUE(waitFor([&] { return !report().isEmpty(); }, 60000)) << run.log().toStdString();

    const QUrlQuery got = report();
    EXPECT_EQ(got.queryItemValue(QStringLiteral("webgl2")), QString::fromLatin1(c.webgl2));
    const QString log = run.log();
    EXPECT_TRUE(log.contains(QString::fromLatin1(c.decision))) << log.toStdString();
    // The launcher names the renderer the page draws with; without WebGL the
    // page sees none, and Xvfb's is llvmpipe.
    const QString renderer = got.queryItemValue(QStringLiteral("renderer"), QUrl::FullyDecoded);
    const QString named = got.queryItemValue(QStringLiteral("webgl2")) == QLatin1String("yes")
                              ? renderer + QStringLiteral(" | vendor ")
                              : QStringLiteral("llvmpipe");
    EXPECT_FALSE(named.startsWith(u' ')) << "the page saw no renderer";
    EXPECT_TRUE(log.contains(QStringLiteral("OpenGL renderer: ") + named)) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("OpenGL renderer: ")), 1) << log.toStdString();
    host.process.kill();
    EXPECT_EQ(run.waitForExit(), 0) << run.log().toStdString();
}

// The demo platform with a real game in place of the demo one: the game's
// page at the game addresses for a logged-in player, its files from the game
// folders and never from outside them, and the frame reports its pages send.
#include "support/demoplatform.h"
#include "support/framereports.h"
#include "support/temphome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Two game folders: the first with the page and a script, the second with
// an engine under a sub-folder and a file that the first one shadows.
class RealGameSiteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = testsupport::makeTemporaryFolder(QStringLiteral("realgame"));
        ASSERT_TRUE(writeFile(pageDir() + QStringLiteral("/game.html"),
                              "<html><head></head><body>engine page</body></html>"));
        ASSERT_TRUE(writeFile(pageDir() + QStringLiteral("/shared.js"), "first"));
        ASSERT_TRUE(writeFile(engineDir() + QStringLiteral("/shared.js"), "second"));
        ASSERT_TRUE(writeFile(engineDir() + QStringLiteral("/engine/dist/engine.js"), "engine"));
        ASSERT_TRUE(writeFile(m_root + QStringLiteral("/secret.txt"), "kept outside"));
        // A link inside a game folder to a file outside it.
        ASSERT_TRUE(QFile::link(m_root + QStringLiteral("/secret.txt"),
                                engineDir() + QStringLiteral("/secret.js")));
        m_platform = std::make_unique<DemoPlatform>(
            QStringList{QStringLiteral("--game-dir"), pageDir(), QStringLiteral("--game-dir"),
                        engineDir(), QStringLiteral("--game-page"), QStringLiteral("game.html")});
        ASSERT_TRUE(m_platform->isListening()) << m_platform->standardError().toStdString();
    }

    QString pageDir() const { return m_root + QStringLiteral("/pages"); }
    QString engineDir() const { return m_root + QStringLiteral("/modules"); }

    QString m_root;
    std::unique_ptr<DemoPlatform> m_platform;
};

TEST_F(RealGameSiteTest, TheGameAddressesShowThePageToALoggedInPlayerOnly)
{
    const QByteArray cookie = m_platform->loggedInCookie();
    ASSERT_FALSE(cookie.isEmpty());
    for (const QString& server : {QStringLiteral("1"), QStringLiteral("7")}) {
        SCOPED_TRACE(server.toStdString());
        const HttpAnswer page = m_platform->get(QStringLiteral("/play_gamecode/") + server, cookie);
        EXPECT_EQ(page.status, 200);
        EXPECT_TRUE(page.text().contains(QStringLiteral("engine page")))
            << page.text().toStdString();
        const HttpAnswer anonymous = m_platform->get(QStringLiteral("/play_gamecode/") + server);
        EXPECT_EQ(anonymous.status, 401);
        EXPECT_FALSE(anonymous.text().contains(QStringLiteral("engine page")));
    }
}

TEST_F(RealGameSiteTest, FilesComeFromTheFirstFolderThatHoldsThemAndNeverFromOutside)
{
    struct Case
    {
        const char* path;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"/game-files/shared.js", 200, "first"},
        {"/game-files/engine/dist/engine.js", 200, "engine"},
        {"/game-files/game.html", 200, "engine page"},
        {"/game-files/nosuch.js", 404, nullptr},
        {"/game-files/engine", 404, nullptr},
        {"/game-files/secret.js", 404, nullptr},
        {"/game-files/../secret.txt", 404, nullptr},
        {"/game-files/%2e%2e/secret.txt", 404, nullptr},
        {"/game-files/engine/..%2F..%2Fsecret.txt", 404, nullptr},
        {"/game-files//etc/hostname", 404, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpAnswer answer = m_platform->get(QString::fromLatin1(c.path));
        EXPECT_EQ(answer.status, c.status) << answer.text().toStdString();
        if (c.body != nullptr) {
            EXPECT_TRUE(answer.text().contains(QString::fromLatin1(c.body)))
                << answer.text().toStdString();
        }
        EXPECT_FALSE(answer.text().contains(QStringLiteral("kept outside")))
            << answer.text().toStdString();
    }
}

TEST_F(RealGameSiteTest, FrameReportsAreKeptWithTheirQuery)
{
    const HttpAnswer first = m_platform->get(
        QStringLiteral("/api/frames?engine=three&renderer=webgl&context=2&webgl=2"
                       "&gl=ANGLE%20(llvmpipe%20%26%20more)&frames=0&size=1920x1010&ms=0.5&seq=0"));
    EXPECT_EQ(first.status, 204);
    EXPECT_EQ(first.cacheControl, "no-store");
    m_platform->get(QStringLiteral("/api/frames?engine=three&renderer=webgl&frames=150&ms=2000.5"
                                   "&seq=2"));
    const QList<FrameReport> reports = realgames::frameReports(m_platform->requestLog());
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].engine, QStringLiteral("three"));
    EXPECT_EQ(reports[0].context, 2);
    EXPECT_EQ(reports[0].webgl, 2);
    EXPECT_EQ(reports[0].gl, QStringLiteral("ANGLE (llvmpipe & more)"));
    EXPECT_EQ(reports[0].size, QStringLiteral("1920x1010"));
    EXPECT_EQ(reports[1].frames, 150);
    EXPECT_EQ(reports[1].seq, 2);
    EXPECT_DOUBLE_EQ(realgames::framesPerSecond(reports[0], reports[1]), 75.0);
    EXPECT_DOUBLE_EQ(realgames::framesPerSecond(reports[1], reports[0]), 0.0);
}

} // namespace

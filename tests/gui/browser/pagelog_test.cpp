// What a page's doings leave in the log: addresses without their query and
// fragment (where session tickets travel), and the page's console lines as
// one escaped line each, cut to a bounded length.
#include "base/loggedtext.h"
#include "browser/webpage.h"
#include "browser/webprofile.h"

#include "support/demoplatform.h"
#include "support/logcapture.h"
#include "support/processrunner.h"
#include "support/temphome.h"

#include "support/desktop/pagescript.h"

#include <gtest/gtest.h>

#include <memory>

using namespace launcher;
using testsupport::LogCapture;
using testsupport::waitFor;

namespace {

// Every ticket in the query and fragment below is this word, so finding it in any captured line
// means part of an address leaked into the log.
const QString kSecret = QStringLiteral("SECRET");

// The demo platform server and the web profile live for the whole suite. Each test gets a new page
// that counts its completed loads, and SetUp stops early if the server is not listening.
class PageLogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_platform = new DemoPlatform();
        s_profile = new WebProfile(testsupport::makeTemporaryFolder(QStringLiteral("web")));
    }
    static void TearDownTestSuite()
    {
        delete s_profile;
        delete s_platform;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_platform->isListening());
        m_page = std::make_unique<WebPage>(s_profile);
        QObject::connect(m_page.get(), &WebPage::loadCompleted, [this] { ++m_completed; });
    }

    // Compares against the count taken before the load, so a load that finished earlier in the
    // test does not end the wait.
    bool loadAndWait(const QString& address)
    {
        const int before = m_completed;
        m_page->load(QUrl(address));
        return waitFor([&] { return m_completed > before; });
    }

    QString url(const QString& path) const { return s_platform->url(path); }

    static inline DemoPlatform* s_platform = nullptr;
    static inline WebProfile* s_profile = nullptr;
    std::unique_ptr<WebPage> m_page;
    int m_completed = 0;
};

TEST_F(PageLogTest, AddressesAreLoggedWithoutQueryAndFragment)
{
    // The capture starts before the load, so the navigation and loaded lines for /news are caught.
    const LogCapture log;
    ASSERT_TRUE(loadAndWait(url(QStringLiteral("/news?ticket=SECRET#SECRET"))));
    // A frame's navigation and a refused scheme, both with tickets.
    runScript(*m_page, QStringLiteral("const f = document.createElement('iframe');"
                                      "f.src = '/help?ticket=SECRET'; document.body.append(f);"
                                      "location.href = 'mailto:a@t.example?body=SECRET'; 1"));
    // The query and the fragment are each replaced by an ellipsis, so the frame's address keeps
    // only "?…". The mailto address loses its body the same way and is logged as refused.
    const QString frame =
        QStringLiteral("navigating to %1?… | type").arg(url(QStringLiteral("/help")));
    const QString refused = QStringLiteral("refused navigation to mailto:a@t.example?…");
    ASSERT_TRUE(waitFor([&] { return log.all().contains(frame) && log.all().contains(refused); }))
        << log.all().toStdString();

    EXPECT_TRUE(log.all().contains(
        QStringLiteral("navigating to %1?…#… | type").arg(url(QStringLiteral("/news")))))
        << log.all().toStdString();
    EXPECT_TRUE(log.all().contains(QStringLiteral("loaded %1?…").arg(url(QStringLiteral("/news")))))
        << log.all().toStdString();
    // No line anywhere in the capture may hold the ticket, whatever logged it.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(kSecret)) << line.toStdString();
}

TEST_F(PageLogTest, ConsoleLinesAreOneLineEachAndCut)
{
    ASSERT_TRUE(loadAndWait(url(QStringLiteral("/news"))));
    // Captures only the "js" category, and only after the load, so the console lines are the only
    // ones counted.
    const LogCapture log("js");
    runScript(*m_page, QStringLiteral("console.warn('first\\nsecond\\r' + 'x'.repeat(5000));"
                                      "console.error('short\\nerror'); 1"));
    ASSERT_TRUE(waitFor([&] { return log.lines().size() >= 2; })) << log.all().toStdString();
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 2) << log.all().toStdString();
    // The escaped head "first\nsecond\r" is 15 characters, with \n and \r written as two each, so
    // 2033 x's fill it to 2048. The suffix gives the raw length: 13 + 5000 = 5013.
    const QString expectedHead = QStringLiteral("first\\nsecond\\r") + QString(2048 - 15, u'x');
    EXPECT_EQ(lines.at(0), expectedHead + QStringLiteral("… (5013 characters)"));
    EXPECT_EQ(lines.at(1), QStringLiteral("short\\nerror"));
}

} // namespace

// The view in a real window under X: the page loads while the view shows
// nothing, and real key presses from xdotool meet the key rules (blocked
// keys never reach the page; Space only types into editable elements).
#include "browser/browserview.h"
#include "browser/spaceguard.h"
#include "browser/webpage.h"
#include "browser/webprofile.h"

#include "support/processrunner.h"
#include "support/temphome.h"

#include "support/desktop/pagescript.h"
#include "support/desktop/xdotool.h"

#include <QGuiApplication>
#include <QWebEngineScriptCollection>
#include <QWindow>

#include <gtest/gtest.h>

using namespace launcher;
using testsupport::waitFor;

namespace {

// Records every key the page's own scripts see, and holds a field and a
// focusable non-editable element.
const char kKeyPage[] = R"HTML(<!doctype html><html><body>
<input id="field" type="text">
<div id="panel" tabindex="0">panel</div>
<script>
window.seen = [];
document.addEventListener('keydown', function (e) { window.seen.push(e.key); });
</script></body></html>)HTML";

// One engine profile in a temporary folder serves the whole suite. Each test builds a fresh
// 400x300 window holding a BrowserView whose page carries the space guard script and counts its
// completed loads.
class BrowserViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_profile = new WebProfile(testsupport::makeTemporaryFolder(QStringLiteral("web")));
    }
    static void TearDownTestSuite() { delete s_profile; }

    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        m_window->setGeometry(100, 100, 400, 300);
        m_view = new BrowserView(m_window.get());
        m_page = new WebPage(s_profile, m_view);
        // The script is inserted before setPage and before any HTML is set, so the first load
        // already carries it.
        m_page->scripts().insert(spaceGuardScript());
        m_view->setPage(m_page);
        QObject::connect(m_page, &WebPage::loadCompleted, [this] { ++m_loads; });
    }

    // Loads the key page, places the view inside the window, and waits until the load has
    // finished, the window is exposed and it holds keyboard focus. xdotool sends keys to the
    // focused window, so keys pressed before this would be lost.
    bool showFocusedKeyPage()
    {
        m_page->setHtml(QString::fromUtf8(kKeyPage));
        m_view->setPlacementRect(QRect(10, 10, 380, 280));
        m_view->applyPlacement();
        m_window->show();
        m_window->activateWindow();
        return waitFor([&] {
            return m_loads > 0 && m_window->windowHandle()->isExposed() &&
                   QGuiApplication::focusWindow() == m_window->windowHandle();
        });
    }

    // Reads the array that the page's keydown listener fills.
    QStringList seenKeys()
    {
        return runScript(*m_page, QStringLiteral("window.seen")).toStringList();
    }

    static WebProfile* s_profile;
    std::unique_ptr<QWidget> m_window;
    BrowserView* m_view = nullptr;
    WebPage* m_page = nullptr;
    int m_loads = 0;
};

WebProfile* BrowserViewTest::s_profile = nullptr;

} // namespace

TEST_F(BrowserViewTest, PageLoadsWhileTheViewShowsNothing)
{
    m_window->show();
    m_page->setHtml(QString::fromUtf8(kKeyPage));
    ASSERT_TRUE(waitFor([&] { return m_loads > 0; }));
    // The page loaded, yet until a placement is applied the view stays hidden with empty geometry.
    EXPECT_FALSE(m_view->isVisible());
    EXPECT_TRUE(m_view->geometry().isEmpty());

    m_view->setPlacementRect(QRect(10, 20, 300, 200));
    m_view->applyPlacement();
    EXPECT_TRUE(m_view->isVisible());
    EXPECT_EQ(m_view->geometry(), QRect(10, 20, 300, 200));
}

TEST_F(BrowserViewTest, BlockedKeyNeverReachesThePage)
{
    m_view->setBlockedKeys({Qt::Key_Escape});
    ASSERT_TRUE(showFocusedKeyPage());
    runScript(*m_page, QStringLiteral("document.getElementById('field').focus()"));
    m_view->setFocus();
    ASSERT_TRUE(xdo::key(QStringLiteral("a")));
    ASSERT_TRUE(xdo::key(QStringLiteral("Escape")));
    ASSERT_TRUE(xdo::key(QStringLiteral("b")));
    // Waits for two keys, not three. b is pressed after Escape, so by the time b arrives, Escape
    // would already be in the list had it got through.
    ASSERT_TRUE(waitFor([&] { return seenKeys().size() >= 2; }));
    EXPECT_EQ(seenKeys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(BrowserViewTest, SpaceTypesIntoFieldsOnlyAndNeverReachesPageScriptsElsewhere)
{
    ASSERT_TRUE(showFocusedKeyPage());
    m_view->setFocus();
    runScript(*m_page, QStringLiteral("document.getElementById('field').focus()"));
    // Typing "a b" into the focused field shows that Space still types into editable elements.
    ASSERT_TRUE(xdo::run({QStringLiteral("type"), QStringLiteral("a b")}));
    ASSERT_TRUE(waitFor([&] {
        return runScript(*m_page, QStringLiteral("document.getElementById('field').value"))
                   .toString() == QStringLiteral("a b");
    }));

    // Clears the record and moves focus to the non-editable panel. Space there must not appear in
    // window.seen, and c, sent after it, marks when the wait can stop.
    runScript(*m_page,
              QStringLiteral("window.seen = []; document.getElementById('panel').focus()"));
    ASSERT_TRUE(xdo::key(QStringLiteral("space")));
    ASSERT_TRUE(xdo::key(QStringLiteral("c")));
    ASSERT_TRUE(waitFor([&] { return !seenKeys().isEmpty(); }));
    EXPECT_EQ(seenKeys(), QStringList{QStringLiteral("c")});
}

#include "app/displayplatform.h"

#include "support/casename.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <string>

using namespace launcher;

namespace {

DisplayEnvironment session(const char* qpaPlatform, const char* display, const char* waylandDisplay,
                           const char* sessionType)
{
    return {QString::fromLatin1(qpaPlatform), QString::fromLatin1(display),
            QString::fromLatin1(waylandDisplay), QString::fromLatin1(sessionType)};
}

struct SessionCase
{
    std::string name;
    DisplayEnvironment environment;
    const char* platforms; // asked of Qt; "" when the user's value or Qt's choice stands
    const char* logged;    // a part of the log line
};

void PrintTo(const SessionCase& c, std::ostream* out)
{
    const DisplayEnvironment& e = c.environment;
    *out << c.name << ": QT_QPA_PLATFORM=\"" << e.qpaPlatform.toStdString() << "\" DISPLAY=\""
         << e.display.toStdString() << "\" WAYLAND_DISPLAY=\"" << e.waylandDisplay.toStdString()
         << "\" XDG_SESSION_TYPE=\"" << e.sessionType.toStdString() << '"';
}

class PlatformRequestTest : public ::testing::TestWithParam<SessionCase>
{
};

const SessionCase kSessions[] = {
    // Qt picks xcb there by itself.
    {"X11Session", session("", ":0", "", "x11"), "", "no Wayland session, Qt picks xcb"},
    {"NothingKnownAboutTheSession", session("", "", "", ""), "", "no Wayland session"},
    // XWayland first; Wayland itself when XWayland does not answer.
    {"WaylandSessionWithXWayland", session("", ":1", "wayland-0", "wayland"), "xcb;wayland",
     "asking Qt for xcb;wayland"},
    {"WaylandSocketWithoutSessionType", session("", ":1", "wayland-0", ""), "xcb;wayland",
     "asking Qt for xcb;wayland"},
    {"WaylandSessionTypeWithTheDefaultSocket", session("", ":1", "", "wayland"), "xcb;wayland",
     "asking Qt for xcb;wayland"},
    // No XWayland: asking for xcb would only end in Qt's abort.
    {"WaylandSessionWithoutXWayland", session("", "", "wayland-0", "wayland"), "wayland",
     "without XWayland (no DISPLAY)"},
    // What the user set stands, whatever the session.
    {"UserChoseWayland", session("wayland", ":1", "wayland-0", "wayland"), "",
     "QT_QPA_PLATFORM=wayland"},
    {"UserChoseXcbWithoutADisplay", session("xcb", "", "wayland-0", "wayland"), "",
     "QT_QPA_PLATFORM=xcb"},
    {"UserChoseAListOfTheirOwn", session("wayland;xcb", ":1", "wayland-0", "wayland"), "",
     "QT_QPA_PLATFORM=wayland;xcb"},
    {"UserChoseOffscreenInAnX11Session", session("offscreen", ":0", "", "x11"), "",
     "QT_QPA_PLATFORM=offscreen"},
};

INSTANTIATE_TEST_SUITE_P(Sessions, PlatformRequestTest, ::testing::ValuesIn(kSessions),
                         testsupport::CaseName{});

} // namespace

TEST_P(PlatformRequestTest, AsksForX11UnlessTheUserChoseAndSaysWhat)
{
    const SessionCase& c = GetParam();
    const PlatformRequest request = requestPlatform(c.environment);
    EXPECT_EQ(request.platforms, QString::fromUtf8(c.platforms));
    EXPECT_TRUE(request.logLine.startsWith(QStringLiteral("display platform: ")))
        << request.logLine.toStdString();
    EXPECT_TRUE(request.logLine.contains(QString::fromUtf8(c.logged)))
        << request.logLine.toStdString();
}

TEST(UnsupportedFeatures, NoneOnX11OneLineNamingThePlatformOtherwise)
{
    EXPECT_EQ(unsupportedFeaturesLine(QStringLiteral("xcb")), QString());
    for (const char* platform : {"wayland", "wayland-egl", "offscreen"}) {
        SCOPED_TRACE(platform);
        const QString line = unsupportedFeaturesLine(QString::fromLatin1(platform));
        EXPECT_TRUE(line.startsWith(
            QStringLiteral("on the %1 display platform ").arg(QString::fromLatin1(platform))))
            << line.toStdString();
        EXPECT_FALSE(line.contains(u'\n'));
        for (const char* feature : {"placing the windows", "moving them with the pointer",
                                    "window shapes", "global hot keys", "embedding"}) {
            EXPECT_TRUE(line.contains(QString::fromLatin1(feature))) << feature;
        }
    }
}

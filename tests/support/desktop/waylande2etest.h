#pragma once

#include "support/demoplatform.h"

#include "support/desktop/launcherrun.h"
#include "support/desktop/waylandsession.h"

#include <QByteArray>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <memory>

// The real launcher in a Wayland session (weston, headless, with XWayland)
// against the demo platform on this build's port. While the suite runs,
// this process's own X clients (xdotool, xwininfo, window grabs) work on
// the session's XWayland display. The session comes up once per suite, the
// platform fresh for each test.
class WaylandE2eTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_session = new WaylandSession;
        s_testDisplay = qgetenv("DISPLAY");
        if (s_session->isReady())
            qputenv("DISPLAY", s_session->x11Display().toLocal8Bit());
    }
    static void TearDownTestSuite()
    {
        qputenv("DISPLAY", s_testDisplay);
        delete s_session;
        s_session = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_session->isReady())
            << "weston did not start XWayland: " << s_session->describe();
        m_platform = std::make_unique<DemoPlatform>(QStringList(), DemoPlatform::Port::Build);
        ASSERT_TRUE(m_platform->isListening())
            << m_platform->whyNotListeningOnBuildPort().toStdString();
    }

    // The launcher as a client of the session, choosing its display
    // platform by itself unless `changes` say otherwise: "NAME=value" sets
    // a variable, a bare "NAME" removes it.
    static void joinSession(LauncherRun& run, const QStringList& changes = {})
    {
        QProcessEnvironment env;
        for (const QString& entry : s_session->clientEnvironment(run.environment()))
            env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        for (const QString& change : changes) {
            if (change.contains(u'='))
                env.insert(change.section(u'=', 0, 0), change.section(u'=', 1));
            else
                env.remove(change);
        }
        run.setEnvironment(env.toStringList());
    }

    static inline WaylandSession* s_session = nullptr;
    static inline QByteArray s_testDisplay;
    std::unique_ptr<DemoPlatform> m_platform;
};

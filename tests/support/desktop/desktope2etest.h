#pragma once

#include "support/demoplatform.h"

#include "support/desktop/desktopsession.h"

#include <QRect>

#include <gtest/gtest.h>

#include <memory>

// The real launcher on a small desktop (openbox with a trayer dock), against
// the demo platform on this build's port, where its login address points.
// The desktop comes up once per suite, the platform fresh for each test.
class DesktopE2eTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_desktop = new DesktopSession; }
    static void TearDownTestSuite()
    {
        delete s_desktop;
        s_desktop = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_desktop->isReady())
            << "openbox and trayer did not come up: " << s_desktop->describe();
        m_platform = std::make_unique<DemoPlatform>(QStringList(), DemoPlatform::Port::Build);
        ASSERT_TRUE(m_platform->isListening())
            << m_platform->whyNotListeningOnBuildPort().toStdString();
        m_workArea = DesktopSession::announcedWorkArea();
    }

    static inline DesktopSession* s_desktop = nullptr;
    std::unique_ptr<DemoPlatform> m_platform;
    QRect m_workArea;
};

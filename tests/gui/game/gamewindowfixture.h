#pragma once

// The game window in a real X session (a window manager with a dock that
// reserves a strip and hosts the tray), on the demo platform's game page,
// driven by real clicks and keys from xdotool.
#include "browser/gamepage.h"
#include "browser/gameview.h"
#include "browser/webprofile.h"
#include "game/gamewindow.h"
#include "platform/hotkeys.h"
#include "platform/windowmessages.h"
#include "widgets/imagebutton.h"

#include "support/demoplatform.h"
#include "support/logcapture.h"
#include "support/processrunner.h"
#include "support/recordingstarter.h"
#include "support/temphome.h"

#include "support/desktop/desktopsession.h"
#include "support/desktop/pagescript.h"
#include "support/desktop/screen.h"
#include "support/desktop/xdotool.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace launcher;
using testsupport::LogCapture;
using testsupport::waitFor;
using Button = TitleBand::Button;

// Logs in, opens the window on the platform's game page and drives it.
class GameWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // No session bus: the tray icon goes to the dock's XEmbed tray.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
        QLoggingCategory::setFilterRules(QStringLiteral("launcher.*.debug=true"));
        s_desktop = new DesktopSession;
        s_platform = new DemoPlatform;
        s_profile = new WebProfile(testsupport::makeTemporaryFolder(QStringLiteral("web")));
    }
    static void TearDownTestSuite()
    {
        delete s_profile;
        delete s_platform;
        delete s_desktop;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_desktop->isReady())
            << "openbox and trayer did not come up: " << s_desktop->describe();
        ASSERT_TRUE(s_platform->isListening());
        ASSERT_TRUE(waitFor([] {
            return QGuiApplication::primaryScreen()->availableGeometry() ==
                   DesktopSession::announcedWorkArea();
        }));
    }

    // Logs the player in with the session cookie only (no "remember me").
    static void logIn(const QString& host = QStringLiteral("127.0.0.1"))
    {
        const HttpAnswer answer = s_platform->postLogin("user=player&password=quorvel");
        QUrl origin(s_platform->baseUrl());
        origin.setHost(host);
        for (QNetworkCookie cookie : answer.cookies) {
            cookie.setDomain(host);
            s_profile->cookieStore()->setCookie(cookie, origin);
        }
    }

    void openWindow(const QString& path = demoroutes::gamePage(1))
    {
        makeWindow();
        showWindow(path);
    }

    // Logs in and makes the window, without a page and not shown.
    void makeWindow()
    {
        logIn();
        GameWindowSetup setup;
        setup.profile = s_profile;
        setup.starter = m_starterInUse;
        setup.executable = m_executable;
        setup.hotKeys = m_hotKeys.get();
        setup.messages = m_messages.get();
        m_window = std::make_unique<GameWindow>(setup);
        QObject::connect(m_window.get(), &GameWindow::ended, [this] { ++m_ended; });
    }

    // Shows the window on the page at path and waits for it to connect.
    void showWindow(const QString& path = demoroutes::gamePage(1))
    {
        QObject::connect(m_window->view()->gamePage(), &GamePage::loadCompleted,
                         [this](const QUrl& url) { m_loaded.append(url); });
        m_window->showGame(QUrl(s_platform->url(path)));
        // It maps once the engine has begun the navigation.
        ASSERT_TRUE(waitFor(
            [&] { return m_window->windowHandle() && m_window->windowHandle()->isExposed(); }));
        ASSERT_TRUE(waitFor([&] { return m_loaded.size() == 1; }));
        ASSERT_TRUE(waitFor([&] { return connectionState() == QStringLiteral("connected"); }));
    }

    QString connectionState()
    {
        return runScript(
                   *m_window->view()->page(),
                   QStringLiteral("document.getElementById('connection-state').dataset.state"))
            .toString();
    }

    QJsonObject pageMouseCounts()
    {
        return QJsonDocument::fromJson(
                   runScript(
                       *m_window->view()->page(),
                       QStringLiteral("document.getElementById('mouse-events').dataset.counts"))
                       .toString()
                       .toUtf8())
            .object();
    }

    bool clickButton(Button which)
    {
        ImageButton* button = m_window->button(which);
        return button->isVisible() && xdo::moveOnto(button) && xdo::click();
    }

    // A point of the band away from its buttons, on the screen.
    QPoint bandPoint() const { return m_window->mapToGlobal(QPoint(120, 15)); }

    QRect viewRect() const { return m_window->view()->geometry(); }

    // Answers the next question box with a real key once it shows. The box
    // runs its own event loop, so the answer comes from a timer inside it.
    void answerNextQuestion(const QString& keyName)
    {
        m_questionTitle.clear();
        m_answerTimer = std::make_unique<QTimer>();
        QObject::connect(m_answerTimer.get(), &QTimer::timeout, [this, keyName] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
                return;
            m_answerTimer->stop();
            m_questionTitle = box->windowTitle();
            xdo::run({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                      QString::number(box->winId())});
            xdo::key(keyName);
        });
        m_answerTimer->start(50);
    }

    bool questionAnswered()
    {
        return waitFor([&] {
            return !m_questionTitle.isEmpty() && QApplication::activeModalWidget() == nullptr;
        });
    }

    void saveScreenshot(const QString& name) { grabScreen().save(screenshotPath(name)); }

    static inline DesktopSession* s_desktop = nullptr;
    static inline DemoPlatform* s_platform = nullptr;
    static inline WebProfile* s_profile = nullptr;
    testsupport::RecordingStarter m_starter;
    // What a re-selection starts, and with which starter; set before openWindow().
    launcher::ProcessStarter* m_starterInUse = &m_starter;
    QString m_executable = QStringLiteral("/opt/launcher/quorvel-launcher");
    // Null unless a test sets them before openWindow(); they outlive the window.
    std::unique_ptr<launcher::GlobalHotKeys> m_hotKeys;
    std::unique_ptr<launcher::WindowMessages> m_messages;
    std::unique_ptr<GameWindow> m_window;
    QList<QUrl> m_loaded;
    int m_ended = 0;
    std::unique_ptr<QTimer> m_answerTimer;
    QString m_questionTitle;
};

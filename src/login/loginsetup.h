#pragma once

#include "login/loginlook.h"

#include <QUrl>

#include <functional>
#include <future>

class QObject;
class QWebEngineProfile;

namespace launcher {

class SessionCookies;
class UpdateCheck;

// What the login windows take from outside. The product fills it from its
// strings; tests point it at their own platform and watch the ends.
struct LoginSetup
{
    QUrl loginUrl;                        // ids::LoginUrl
    QWebEngineProfile* profile = nullptr; // not owned; outlives the windows
    // Starts the self-update; the check reports finished() or ends the process.
    std::function<UpdateCheck*(QObject* parent)> startUpdateCheck;
    // Brings the per-user installation up to date; runs on a worker thread,
    // so it does file work only.
    std::function<void()> installation;
    // When set, the page's first request waits until it has finished, so
    // that no ended session goes out with it. Not owned.
    SessionCookies* sessionEnd = nullptr;
    // The windows' pictures and shapes, made ahead; made when the windows
    // are built if empty.
    std::shared_future<LoginLook> look;
    // Told of a confirmed quit; the login window then leaves its run, and the
    // owner ends the launcher. May be unset.
    std::function<void(int exitCode)> endProcess;

    static LoginSetup fromProduct(QWebEngineProfile* profile);
};

} // namespace launcher

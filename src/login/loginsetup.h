#pragma once

#include <QUrl>

#include <functional>

class QObject;
class QWebEngineProfile;

namespace launcher {

class UpdateCheck;

// What the login windows take from outside. The product fills it from its
// strings; tests point it at their own platform and watch the ends.
struct LoginSetup
{
    QUrl loginUrl;                        // ids::LoginUrl
    QWebEngineProfile* profile = nullptr; // not owned; outlives the windows
    // Starts the self-update; the check reports finished() or ends the process.
    std::function<UpdateCheck*(QObject* parent)> startUpdateCheck;
    // Brings the per-user installation up to date.
    std::function<void()> installation;
    // Told of a confirmed quit; the login window then leaves its run, and the
    // owner ends the launcher. May be unset.
    std::function<void(int exitCode)> endProcess;

    static LoginSetup fromProduct(QWebEngineProfile* profile);
};

} // namespace launcher

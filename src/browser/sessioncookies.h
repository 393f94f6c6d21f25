#pragma once

#include "base/result.h"

#include <QObject>

#include <optional>

class QWebEngineProfile;

namespace launcher {

class CookieSeeder;

// Ends the profile's session cookies (those without an expiry) in its cookie
// store and tells once the store has done it, so that no page loaded after
// that carries one. The profile keeps them across processes otherwise (it
// forces persistent cookies), which a re-selection and an update hand-over
// need and the player's own end must not leave behind.
class SessionCookies : public QObject
{
    Q_OBJECT
public:
    // How long the engine is given.
    static constexpr int kBoundMs = 10000;

    explicit SessionCookies(QWebEngineProfile* profile, QObject* parent = nullptr);

    // Asks the store; finished() follows, never before this returns. Other
    // work goes on meanwhile.
    void startEnding(int boundMs = kBoundMs);
    // Once finished() has been sent.
    std::optional<Status> result() const { return m_result; }

    // Runs an event loop until the store answers or the bound passes.
    [[nodiscard]] static Status end(QWebEngineProfile* profile, int boundMs = kBoundMs);

signals:
    void finished(const launcher::Status& result);

private:
    void onSeeded(const Status& status);

    QWebEngineProfile* m_profile;
    CookieSeeder* m_seeder = nullptr;
    std::optional<Status> m_result;
};

} // namespace launcher

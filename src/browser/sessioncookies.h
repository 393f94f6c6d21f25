#pragma once

#include "base/result.h"

class QWebEngineProfile;

namespace launcher {

// Ends the profile's session cookies (those without an expiry) in its cookie
// store and returns once the store has done it, so that no page loaded after
// this carries one. The profile keeps them across processes otherwise (it
// forces persistent cookies), which a re-selection and an update hand-over
// need and the player's own end must not leave behind.
class SessionCookies
{
public:
    // How long the engine is given.
    static constexpr int kBoundMs = 10000;

    // Runs an event loop until the store answers or the bound passes.
    [[nodiscard]] static Status end(QWebEngineProfile* profile, int boundMs = kBoundMs);
};

} // namespace launcher

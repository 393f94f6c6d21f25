#pragma once

#include "base/result.h"

#include <QString>

#include <chrono>

namespace launcher {

// The word an ending launcher leaves for the launcher it starts (server
// re-selection, the update's hand-over): the player has not left, so the
// successor keeps the session cookies. A file of this user's alone in the
// profile folder, not an environment variable: the update's successor is
// started by the finishing process, not by us, and a variable would reach
// everything the successor starts in turn. It counts once, within the bound
// and on this boot; anything else (stale, foreign, forged, unreadable) does
// not count, and the session cookies end.
class HandOverToken
{
public:
    // Long enough for this launcher to end, the update to be copied and the
    // successor to take the lock; short enough that a start from an entry
    // after a failed hand-over does not inherit the login.
    static constexpr std::chrono::seconds kBound{60};

    explicit HandOverToken(const QString& folder);

    QString path() const { return m_path; }
    // Replaces any earlier token.
    [[nodiscard]] Status leave() const;
    // A start that did not happen leaves no word behind.
    void withdraw() const;
    // Reads and removes the token; success only when it counts, else the
    // reason it does not.
    [[nodiscard]] Status take(std::chrono::seconds bound = kBound) const;

private:
    QString m_path;
};

} // namespace launcher

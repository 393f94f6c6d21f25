#pragma once

#include "browser/platformhosts.h"

namespace launcher {

// Where an address that a page asks to open in a new window goes.
enum class WindowTarget {
    Popup,          // a launcher pop-up on the opener's profile
    BlankPopup,     // a pop-up whose first real navigation decides again
    DefaultBrowser, // the player's default browser; no window of ours
    Refused,        // nothing opens
};

class NewWindowPolicy
{
public:
    explicit NewWindowPolicy(PlatformHosts hosts) : m_hosts(std::move(hosts)) {}

    // Platform pages and content the opener made itself (data:, blob:) open
    // in a pop-up; an empty or blank address too, to be decided when the
    // opener navigates it; other web addresses go to the default browser.
    WindowTarget targetFor(const QUrl& url) const;
    const PlatformHosts& hosts() const { return m_hosts; }

private:
    PlatformHosts m_hosts;
};

} // namespace launcher

#pragma once

class QWebEngineProfile;

namespace launcher {

class InstanceServer;
class PlatformCookies;

// The request a secondary game window's process makes at its start: the
// platform's cookies this launcher holds, so that its page is fetched as
// the logged-in player's at once, not only once the engine has written
// them to disk. The request's name on the channel is "cookies". Watches
// profile's store from now on; the login page's host counts at once, the
// game address's host once it is added to the answer (owned by profile).
PlatformCookies& addCookieRequest(InstanceServer& server, QWebEngineProfile* profile);

// The other end, in the secondary process: asks the running launcher and
// puts what it hands over into profile, returning once the profile's store
// has taken every cookie. Without a launcher, or without its answer, the
// page is fetched without them; the log says why.
void takeLauncherCookies(QWebEngineProfile* profile);

} // namespace launcher

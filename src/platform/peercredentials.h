#pragma once

#include "base/result.h"

#include <QtGlobal>

namespace launcher {

// Succeeds when the process at the other end of the connected local socket
// runs as the same user as this one; Refused when it runs as another.
Status checkPeerIsCurrentUser(qintptr socketDescriptor);

} // namespace launcher

#include "platform/peercredentials.h"

#include "platform/linux/systemerror.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace launcher {

Status checkPeerIsCurrentUser(qintptr socketDescriptor)
{
    struct ucred credentials
    {
    };
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                     &size) != 0)
        return systemFailure(QStringLiteral("cannot read the peer's credentials"), errno);
    if (credentials.uid != ::getuid())
        return fail(
            ErrorCode::Refused,
            QStringLiteral("the peer runs as user %1, not as this user").arg(credentials.uid));
    return success();
}

} // namespace launcher

#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

namespace launcher {

// Asks the launcher that listens at socketPath for one thing and waits for
// its answer, blocking, without an event loop. Fails with NotFound when no
// launcher listens there, AccessDenied when the listener runs as another
// user, Timeout when it did not answer within timeoutMs, Refused (with the
// launcher's text) when it answered with an error.
class InstanceClient
{
public:
    static constexpr int kDefaultTimeoutMs = 3000;

    explicit InstanceClient(QString socketPath) : m_socketPath(std::move(socketPath)) {}

    Result<QByteArray> send(const QByteArray& name, const QByteArray& argument = {},
                            int timeoutMs = kDefaultTimeoutMs) const;

private:
    QString m_socketPath;
};

} // namespace launcher

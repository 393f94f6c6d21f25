#pragma once

#include "base/result.h"

#include <QString>

#include <cerrno>
#include <cstring>

namespace launcher {

// The kind of failure an error number stands for; fallback for the rest.
inline ErrorCode errorCodeFor(int error, ErrorCode fallback = ErrorCode::Io)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ErrorCode::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorCode::AccessDenied;
    default:
        return fallback;
    }
}

// A failed system call: "what: <the system's text>", with its error number.
inline Error<ErrorCode> systemFailure(const QString& what, int error,
                                      ErrorCode fallback = ErrorCode::Io)
{
    return fail(errorCodeFor(error, fallback),
                what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)), error);
}

} // namespace launcher

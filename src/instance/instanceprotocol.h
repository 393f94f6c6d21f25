#pragma once

#include "base/result.h"

#include <QByteArray>

#include <optional>

namespace launcher {

// The line protocol between a client and the running launcher. A request is
// one line: a name of lower-case letters, optionally a blank and an argument
// (no line break in it). The answer is "ok" and a line break, followed by
// the answer's bytes up to the end of the connection; or "error ", a text
// and a line break. The server closes the connection after its answer.
namespace requests {
inline constexpr char kRaise[] = "raise";   // bring the launcher's window to the front
inline constexpr char kToggle[] = "toggle"; // what the boss key does
} // namespace requests

inline constexpr qsizetype kMaxRequestBytes = 4096;
inline constexpr qsizetype kMaxAnswerBytes = 4 * 1024 * 1024;

struct InstanceRequest
{
    QByteArray name;
    QByteArray argument;

    bool operator==(const InstanceRequest&) const = default;
};

// The request line with its line break; InvalidInput for a name or an
// argument that the line cannot carry.
Result<QByteArray> encodeRequest(const InstanceRequest& request);
// A request line without its line break; none when it is malformed.
std::optional<InstanceRequest> parseRequestLine(const QByteArray& line);

QByteArray encodeAnswer(const Result<QByteArray>& answer);
// The whole answer as received; Refused carries the server's error text,
// InvalidInput an answer that is neither.
Result<QByteArray> parseAnswer(const QByteArray& bytes);

} // namespace launcher

#pragma once

#include <QLoggingCategory>
#include <QString>

#include <utility>
#include <variant>

namespace launcher {

// Why something failed, in the few kinds a caller may act on; the text says
// the rest.
enum class ErrorCode {
    NotFound,
    AccessDenied,
    Io,
    InvalidInput,
    Refused,
    Network,
    Timeout,
    Unsupported,
    Failed
};

// What went wrong: a code for the caller, a text for the log and, where the
// system or a library gave one, its own error number.
template <typename Code> struct Error
{
    Code code;
    QString text;
    int systemError = 0;
};

template <typename Code> Error<Code> fail(Code code, QString text, int systemError = 0)
{
    return Error<Code>{code, std::move(text), systemError};
}

// A value, or the error that stopped it. Modules with numbers of their own
// (the archive reader) pass their own Code.
template <typename T, typename Code = ErrorCode> class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error<Code> error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<T>(m_state); }
    T& value() & { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    // Only on failure.
    const Error<Code>& error() const { return std::get<Error<Code>>(m_state); }
    Code errorCode() const { return error().code; }
    QString errorText() const { return ok() ? QString() : error().text; }
    int systemError() const { return ok() ? 0 : error().systemError; }

private:
    std::variant<T, Error<Code>> m_state;
};

struct Done
{
};
using Status = Result<Done>;

// Converts to the success of any Status, whatever its Code.
inline Done success()
{
    return Done{};
}

// For a step whose failure must not stop the next: the reason goes to the
// log, with what in front of it, and the result is dropped on purpose.
template <typename T, typename Code>
void logAndContinue(QMessageLogger::CategoryFunction category, const Result<T, Code>& result,
                    const char* what)
{
    if (!result)
        qCWarning(category) << what << result.errorText();
}

} // namespace launcher

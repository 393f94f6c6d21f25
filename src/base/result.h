#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace launcher {

// What went wrong: a text for the log and, where the system gave one, its error code.
struct Failure
{
    QString text;
    int code = 0;
};

// An expected-style result: a value, or a failure with its text.
template <typename T> class Result
{
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Failure failure) : m_state(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<T>(m_state); }
    T& value() { return std::get<T>(m_state); }
    const Failure& failure() const { return std::get<Failure>(m_state); }
    QString errorText() const { return ok() ? QString() : failure().text; }
    int errorCode() const { return ok() ? 0 : failure().code; }

private:
    std::variant<T, Failure> m_state;
};

struct Done
{
};
using Status = Result<Done>;

inline Status Success()
{
    return Status(Done{});
}

inline Failure Fail(QString text, int code = 0)
{
    return Failure{std::move(text), code};
}

} // namespace launcher

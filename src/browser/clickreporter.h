#pragma once

#include <QString>
#include <QWebEngineScript>

#include <optional>

namespace launcher {

// Reports the link a player's click lands in. A script in an isolated world, in every
// frame, walks from the clicked element up to the innermost link and writes
// its address to the console behind a secret token; the page's own scripts
// cannot see the token, so they cannot forge a report by logging.
class ClickReporter
{
public:
    // A fresh random token, one per process.
    ClickReporter();
    explicit ClickReporter(const QString& token);

    QWebEngineScript script() const;

    // The link address a console message reports, or nothing when the
    // message did not come from the script.
    std::optional<QString> reportedAddress(const QString& message) const;

    QString token() const { return m_token; }

private:
    QString m_token;
};

} // namespace launcher

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The newer launcher this platform offers, if any. It is offered to every
// launcher that reports another version than its own, so a launcher that
// has just updated to it is not offered it again.
class UpdateOffer
{
public:
    UpdateOffer() = default; // offers nothing
    UpdateOffer(QByteArray bytes, QString version);

    // Reads the offered file; empty with errorText set when it cannot.
    static std::optional<UpdateOffer> fromFile(const QString& path, const QString& version,
                                               QString& errorText);

    bool isOffered() const { return !m_version.isEmpty(); }
    bool isOfferedTo(const QString& clientVersion) const;
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    QString m_version;
};

#pragma once

#include <QString>

#include <optional>

// The beacons that the demo platform's pages sent (see its --bench-hooks),
// each stamped on arrival with the machine's monotonic clock.
class BeaconBoard
{
public:
    explicit BeaconBoard(QString baseUrl) : m_baseUrl(std::move(baseUrl)) {}

    // Milliseconds on the monotonic clock, the one the platform stamps with.
    static double nowMs();

    // The arrival time of the first beacon of this kind from a page whose
    // path starts with pagePrefix that arrived after afterMs; waits for it.
    std::optional<double> waitFor(const QString& what, const QString& pagePrefix, double afterMs,
                                  int timeoutMs = 60000, const QString& detail = {}) const;

private:
    std::optional<double> find(const QString& what, const QString& pagePrefix, double afterMs,
                               const QString& detail) const;

    QString m_baseUrl;
};

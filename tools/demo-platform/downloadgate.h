#pragma once

#include "answer.h"

#include <QByteArray>

#include <vector>

// The test hook that stops update downloads half-way, so that a test can see
// the launcher's progress bar: while the gate is closed a download sends its
// headers and the first half of the file and waits here with the rest;
// release opens the gate for good and sends what was held.
class DownloadGate
{
public:
    explicit DownloadGate(bool closed) : m_closed(closed) {}

    bool isClosed() const { return m_closed; }
    void hold(Answer answer, const QByteArray& rest);
    int release();

private:
    struct HeldDownload
    {
        Answer answer;
        QByteArray rest;
    };

    bool m_closed;
    std::vector<HeldDownload> m_held;
};

#pragma once

#include "answer.h"

#include <QString>

#include <vector>

// The test hook that keeps version checks open: while the gate is closed,
// checks wait in it; release opens it for good and hands them back.
class VersionCheckGate
{
public:
    struct HeldCheck
    {
        Answer answer;
        QString clientVersion;
    };

    explicit VersionCheckGate(bool closed) : m_closed(closed) {}

    bool isClosed() const { return m_closed; }
    void hold(HeldCheck check);
    std::vector<HeldCheck> release();

private:
    bool m_closed;
    std::vector<HeldCheck> m_held;
};

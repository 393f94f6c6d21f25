#include "versioncheckgate.h"

#include "demologging.h"

void VersionCheckGate::hold(HeldCheck check)
{
    qCInfo(lcDemo) << "holding a version check until /control/release-version-check";
    m_held.push_back(std::move(check));
}

std::vector<VersionCheckGate::HeldCheck> VersionCheckGate::release()
{
    m_closed = false;
    return std::exchange(m_held, {});
}

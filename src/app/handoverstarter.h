#pragma once

#include "app/handovertoken.h"
#include "platform/processstarter.h"

namespace launcher {

// Starts this launcher's successor (re-selection, the update's hand-over)
// with the word that the player has not left, and notes that it did: the
// launcher then ends keeping the session cookies.
class HandOverStarter final : public ProcessStarter
{
public:
    HandOverStarter(ProcessStarter& starter, const QString& profileFolder)
        : m_starter(starter), m_token(profileFolder)
    {
    }

    Status startDetached(const QString& program, const QString& commandLine) override;
    bool handedOver() const { return m_handedOver; }

private:
    ProcessStarter& m_starter;
    HandOverToken m_token;
    bool m_handedOver = false;
};

} // namespace launcher

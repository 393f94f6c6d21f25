#pragma once

#include "updateoffer.h"
#include "versioncheckgate.h"

#include <QString>

class Answer;
class QHttpServerRequest;
struct Reply;

// The update server: the version check answers "0" (no update) or the
// download address of the offered launcher, and the download serves it.
class UpdateSite
{
public:
    UpdateSite(UpdateOffer offer, bool holdChecks, const QString& baseUrl);

    // True when the request was the update server's: answer is then used
    // (sent, or kept back by the gate).
    bool handle(const QHttpServerRequest& request, Answer& answer);
    // Answers the checks held so far and lets later ones through; how many.
    int releaseChecks();

private:
    void handleCheck(const QHttpServerRequest& request, Answer& answer);
    Reply checkReply(const QString& clientVersion) const;
    Reply downloadReply() const;

    UpdateOffer m_offer;
    VersionCheckGate m_gate;
    QString m_downloadPath;
    QString m_downloadUrl;
};

#pragma once

#include "downloadgate.h"
#include "updateoffer.h"
#include "versioncheckgate.h"

#include <QString>

class Answer;
class QHttpServerRequest;
struct Reply;

// The update server: the version check answers "0" (no update) or the
// download address of the offered launcher, and the download serves it.
// What the update server keeps back until a test releases it.
struct UpdateHolds
{
    bool versionChecks = false;
    bool downloads = false;
};

class UpdateSite
{
public:
    UpdateSite(UpdateOffer offer, UpdateHolds holds, const QString& baseUrl);

    // True when the request was the update server's: answer is then used
    // (sent, or kept back by the gate).
    bool handle(const QHttpServerRequest& request, Answer& answer);
    // Answers the checks held so far and lets later ones through; how many.
    int releaseChecks();
    // Sends the rest of the downloads held so far and lets later ones
    // through; how many.
    int releaseDownloads() { return m_downloadGate.release(); }

private:
    void handleCheck(const QHttpServerRequest& request, Answer& answer);
    Reply checkReply(const QString& clientVersion) const;
    void handleDownload(Answer& answer);
    Reply downloadReply() const;

    UpdateOffer m_offer;
    VersionCheckGate m_gate;
    DownloadGate m_downloadGate;
    QString m_downloadPath;
    QString m_downloadUrl;
};

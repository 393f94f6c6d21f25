#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace launcher {

class ProcessStarter;

// Everything the self-update takes from outside. The product fills it from
// its strings and the system; tests point it at loopback and watch the end.
struct UpdateSettings
{
    QString baseUrl;      // ids::UpdateBaseUrl
    QString checkPage;    // ids::VersionCheckPage
    QString selfPath;     // the running executable
    QString productCode;  // ids::GameCode
    QByteArray publicKey; // ids::UpdatePublicKey, decoded
    qint64 sizeCap = 0;   // ids::UpdateSizeCap
    int connectTimeoutMs = 5000;
    // A transfer that receives nothing for this long is given up.
    int stallTimeoutMs = 60000;
    // The whole version check, connect bound included: after it the check
    // counts as "no update", so a server that drips cannot hide the login page.
    int checkTimeoutMs = 15000;
    // A download whose average rate over a window stays below the floor is
    // dropped (a drip that resets the stall bound on every byte).
    int rateWindowMs = 60000;
    qint64 minBytesPerSecond = 1024;
    // What a download may hold in memory between the socket and the file.
    qint64 transferBufferBytes = 1 << 20;
    // Unset: the system's starter and endProcessNow.
    ProcessStarter* starter = nullptr;
    std::function<void(int exitCode)> endProcess;

    static UpdateSettings fromProduct();
};

// Ends the process at once, without closing windows or saving anything.
[[noreturn]] void endProcessNow(int exitCode);

} // namespace launcher

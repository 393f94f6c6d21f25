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
    // Unset: the system's starter and endProcessNow.
    ProcessStarter* starter = nullptr;
    std::function<void(int exitCode)> endProcess;

    static UpdateSettings fromProduct();
};

// Ends the process at once, without closing windows or saving anything.
[[noreturn]] void endProcessNow(int exitCode);

} // namespace launcher

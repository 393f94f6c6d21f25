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
    QString baseUrl;      // string 191
    QString checkPage;    // string 192
    QString selfPath;     // the running executable
    QString productCode;  // string 117
    QByteArray publicKey; // string 200, decoded
    qint64 sizeCap = 0;   // string 201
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

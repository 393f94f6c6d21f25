#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How this run of the demo platform behaves, from its command line.
struct DemoOptions
{
    quint16 port = DEMO_DEFAULT_PORT;
    QString offerFile;    // served as a newer launcher when set
    QString offerVersion; // the version that file carries: not offered again to it
    bool holdVersionCheck = false;
    bool holdDownload = false; // half of the offered file, the rest on release
    bool verbose = false;
    bool benchHooks = false; // pages report their first visible frame, see BenchHooks
    bool hostileAds = false; // the login page carries hostile frames, see HostileAds
    QStringList gameDirs;    // served under /game-files/, see RealGameSite
    QString gamePage;        // a file of gameDirs shown at the game addresses when set
};

struct ParsedOptions
{
    std::optional<DemoOptions> options; // empty: errorText or helpText says why
    QString errorText;
    QString helpText;
};

ParsedOptions parseDemoOptions(const QStringList& arguments);

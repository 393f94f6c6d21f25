// demo-platform: the game's web platform on 127.0.0.1, for running and
// testing the launcher on one machine. See README.md for the pages, the
// demo accounts and the test hooks.
#include "demologging.h"
#include "demooptions.h"
#include "demoplatform.h"
#include "signalquitter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTcpServer>

#include <cstdio>
#include <optional>
#include <variant>

namespace {

// Exit codes, so scripts can tell the failures apart.
enum ExitCode : int {
    // 0 is the normal exit, including after --help.
    BadUsage = 2,
    PortTaken = 3,
    CannotListen = 4,
    BadUpdateFile = 5,
    NoSignalHandler = 6,
};

void printError(const QString& text)
{
    std::fprintf(stderr, "demo-platform: %s\n", qPrintable(text));
}

void configureLogging(bool verbose)
{
    qSetMessagePattern(QStringLiteral("demo-platform: %{message}"));
    // Verbose only lets info messages through; debug messages stay off either way.
    QLoggingCategory::setFilterRules(verbose ? QStringLiteral("demo.platform.debug=false")
                                             : QStringLiteral("demo.platform.debug=false\n"
                                                              "demo.platform.info=false"));
}

// The listening socket, or the exit code that says why there is none.
std::variant<QTcpServer*, int> listenOnLoopback(quint16 port)
{
    // On success the caller owns the server and later parents it to the platform; on failure it is
    // deleted here.
    auto* server = new QTcpServer;
    if (server->listen(QHostAddress::LocalHost, port))
        return server;
    // A taken port gets its own exit code, so a script can tell it apart from other listen
    // failures and try another port.
    const bool taken = server->serverError() == QAbstractSocket::AddressInUseError;
    printError(taken ? QStringLiteral("port %1 on 127.0.0.1 is already in use").arg(port)
                     : QStringLiteral("cannot listen on 127.0.0.1:%1: %2")
                           .arg(port)
                           .arg(server->errorString()));
    delete server;
    return taken ? PortTaken : CannotListen;
}

std::optional<UpdateOffer> loadOffer(const DemoOptions& options)
{
    // With no offer file, a default offer counts as success; only a file that fails to load gives
    // an empty optional and exit code 5.
    if (options.offerFile.isEmpty())
        return UpdateOffer();
    QString errorText;
    std::optional<UpdateOffer> offer =
        UpdateOffer::fromFile(options.offerFile, options.offerVersion, errorText);
    if (!offer)
        printError(errorText);
    return offer;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const ParsedOptions parsed = parseDemoOptions(QCoreApplication::arguments());
    // Help text wins: it is printed and the program exits 0 before logging is set up or a port is
    // opened.
    if (!parsed.helpText.isEmpty()) {
        std::fputs(qPrintable(parsed.helpText), stdout);
        return 0;
    }
    if (!parsed.options) {
        printError(parsed.errorText + QStringLiteral(" (see --help)"));
        return BadUsage;
    }
    const DemoOptions& options = *parsed.options;
    configureLogging(options.verbose);
    std::optional<UpdateOffer> offer = loadOffer(options);
    if (!offer)
        return BadUpdateFile;
    // Listening comes before the platform is built so that baseUrl can use serverPort(), the port
    // actually bound, which can differ from options.port when that is 0.
    const std::variant<QTcpServer*, int> listening = listenOnLoopback(options.port);
    if (const int* failure = std::get_if<int>(&listening))
        return *failure;
    QTcpServer* socket = *std::get_if<QTcpServer*>(&listening);

    const QString baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(socket->serverPort());
    DemoPlatform platform(std::move(*offer), {options.holdVersionCheck, options.holdDownload},
                          baseUrl, options.benchHooks, {options.gameDirs, options.gamePage});
    if (options.hostileAds)
        platform.addHostileAds(baseUrl);
    // Parenting ties the socket's lifetime to the platform; bind hands its connections to the
    // platform's request handling.
    socket->setParent(&platform);
    platform.bind(socket);
    SignalQuitter quitter;
    if (!quitter.install()) {
        printError(QStringLiteral("cannot set up the signal handlers"));
        return NoSignalHandler;
    }
    // The line is printed and flushed only once everything is ready, so a script that waits for it
    // can send requests right away.
    std::printf("demo-platform listening on %s\n", qPrintable(baseUrl));
    std::fflush(stdout);
    return app.exec();
}

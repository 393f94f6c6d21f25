/*
 * Parses the demo platform's command line into DemoOptions, an error text or the help text. The
 * options are file-level constants added to one parser. parseDemoOptions checks them in order and
 * returns at the first problem, so only one error is reported. Options that depend on each other
 * are checked together. An offer needs both a file and a version, and the version and the download
 * hold are accepted only with an offer. Every game folder must exist, and a game page must name a
 * file in one of them.
 */
#include "demooptions.h"

#include "realgamesite.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <algorithm>

namespace {

const QCommandLineOption kPort(QStringLiteral("port"),
                               QStringLiteral("Loopback port to listen on (0: any free port)."),
                               QStringLiteral("N"));
const QCommandLineOption kOfferUpdate(QStringLiteral("offer-update"),
                                      QStringLiteral("Offer FILE as a newer launcher."),
                                      QStringLiteral("FILE"));
const QCommandLineOption kOfferVersion(QStringLiteral("offer-version"),
                                       QStringLiteral("Version of the offered file; a launcher "
                                                      "reporting it is not offered the file."),
                                       QStringLiteral("X"));
const QCommandLineOption kHold(QStringLiteral("hold-version-check"),
                               QStringLiteral("Keep version checks open until "
                                              "GET /control/release-version-check."));
const QCommandLineOption kHoldDownload(QStringLiteral("hold-download"),
                                       QStringLiteral("Send half of the offered file, then hold "
                                                      "the rest until "
                                                      "GET /control/release-download."));
const QCommandLineOption kVerbose(QStringLiteral("verbose"),
                                  QStringLiteral("Print one line per request on stderr."));

const QCommandLineOption kBenchHooks(QStringLiteral("bench-hooks"),
                                     QStringLiteral("Pages report their first visible frame, "
                                                    "focus and game link clicks to "
                                                    "/control/beacon; /control/sign-in logs in "
                                                    "by address."));

const QCommandLineOption kHostileAds(QStringLiteral("hostile-ads"),
                                     QStringLiteral("The login page carries frames of another "
                                                    "origin and a link that lead to game "
                                                    "addresses off the platform."));

const QCommandLineOption kGameDir(QStringLiteral("game-dir"),
                                  QStringLiteral("Serve DIR's files under /game-files/ (may be "
                                                 "given more than once; the first that holds a "
                                                 "file wins)."),
                                  QStringLiteral("DIR"));
const QCommandLineOption kGamePage(QStringLiteral("game-page"),
                                   QStringLiteral("Show the file NAME of the game folders at "
                                                  "/play_gamecode/<server> instead of the demo "
                                                  "game."),
                                   QStringLiteral("NAME"));

// A result with only errorText set.
ParsedOptions failure(const QString& text)
{
    ParsedOptions parsed;
    parsed.errorText = text;
    return parsed;
}

// toUInt rejects text and signs, and the range check rejects values that fit in uint but not in a
// port. "8080" gives 8080, "70000" and "-1" give nothing, and "0" is kept to mean any free port.
std::optional<quint16> portFrom(const QString& text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port > 65535)
        return std::nullopt;
    return static_cast<quint16>(port);
}

} // namespace

ParsedOptions parseDemoOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The game's web platform on 127.0.0.1."));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOptions({kPort, kOfferUpdate, kOfferVersion, kHold, kHoldDownload, kVerbose,
                       kBenchHooks, kHostileAds, kGameDir, kGamePage});
    // A parse error wins even when --help is also given.
    if (!parser.parse(arguments))
        return failure(parser.errorText());
    if (parser.isSet(help)) {
        ParsedOptions parsed;
        parsed.helpText = parser.helpText();
        return parsed;
    }
    // No positional arguments are accepted. The error names the first one.
    if (!parser.positionalArguments().isEmpty())
        return failure(QStringLiteral("unexpected argument: ") + parser.positionalArguments()[0]);

    DemoOptions options;
    // Without --port, the port keeps DemoOptions' default.
    if (parser.isSet(kPort)) {
        const auto port = portFrom(parser.value(kPort));
        if (!port)
            return failure(QStringLiteral("--port needs a number from 0 to 65535, got: ") +
                           parser.value(kPort));
        options.port = *port;
    }
    // value() of an option that is not set is empty, so an empty offerFile means no offer.
    options.offerFile = parser.value(kOfferUpdate);
    options.offerVersion = parser.value(kOfferVersion);
    // Catches an offer option given with an empty value.
    if (parser.isSet(kOfferUpdate) && options.offerFile.isEmpty())
        return failure(QStringLiteral("--offer-update needs a file"));
    if (!options.offerFile.isEmpty() && options.offerVersion.isEmpty())
        return failure(QStringLiteral("--offer-update needs --offer-version"));
    if (options.offerFile.isEmpty() && parser.isSet(kOfferVersion))
        return failure(QStringLiteral("--offer-version is only used with --offer-update"));
    options.holdVersionCheck = parser.isSet(kHold);
    options.holdDownload = parser.isSet(kHoldDownload);
    // Holding a download needs an offered file to hold.
    if (options.holdDownload && options.offerFile.isEmpty())
        return failure(QStringLiteral("--hold-download is only used with --offer-update"));
    options.verbose = parser.isSet(kVerbose);
    options.benchHooks = parser.isSet(kBenchHooks);
    options.hostileAds = parser.isSet(kHostileAds);
    options.gameDirs = parser.values(kGameDir);
    // The first path that is not an existing folder is reported.
    for (const QString& folder : std::as_const(options.gameDirs)) {
        if (!QFileInfo(folder).isDir())
            return failure(QStringLiteral("--game-dir is not a folder: ") + folder);
    }
    options.gamePage = parser.value(kGamePage);
    // Runs after the folder checks. With no --game-dir, none_of over an empty list is true, so any
    // --game-page is refused.
    if (parser.isSet(kGamePage) &&
        std::none_of(options.gameDirs.cbegin(), options.gameDirs.cend(), [&](const QString& dir) {
            return !RealGameSite::fileIn(dir, options.gamePage).isEmpty();
        }))
        return failure(QStringLiteral("--game-page names no file of the --game-dir folders: ") +
                       options.gamePage);
    // On success, errorText and helpText stay empty.
    ParsedOptions parsed;
    parsed.options = options;
    return parsed;
}

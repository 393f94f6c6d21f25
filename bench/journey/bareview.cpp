// The smallest program that shows a page the way the launcher does: one
// QWebEngineView on the launcher's own web profile and engine switches,
// nothing else. The
// journey benchmark measures the launcher against it.
//
//   bare_view --storage DIR --url URL [--size WxH] [--prime URL]
//
// With --prime it loads that address first (e.g. one that sets the login
// cookies), then prints "loading <ms>" (monotonic clock) and loads URL.
#include "app/webengineswitches.h"
#include "browser/webprofile.h"
#include "platform/heaptrim.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>
#include <cstdio>

namespace {

void loadAndSay(QWebEngineView& view, const QUrl& url)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf(
        "loading %.3f\n",
        static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) /
            1000.0);
    std::fflush(stdout);
    view.load(url);
}

} // namespace

int main(int argc, char** argv)
{
    // The engine's floor with the launcher's allocator setting: without it
    // the heap keeps passing frame buffers and grows on animated pages.
    launcher::mapLargeBlocksApart();
    // As the launcher does: without it the engine's GPU process gets no
    // shared context and refuses WebGL even where the launcher has it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption storage(QStringLiteral("storage"), QStringLiteral("profile folder"),
                                     QStringLiteral("DIR"));
    const QCommandLineOption url(QStringLiteral("url"), QStringLiteral("page"),
                                 QStringLiteral("URL"));
    const QCommandLineOption prime(QStringLiteral("prime"), QStringLiteral("page loaded first"),
                                   QStringLiteral("URL"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("view size"),
                                  QStringLiteral("WxH"), QStringLiteral("686x437"));
    parser.addOptions({storage, url, prime, size});
    parser.process(app);
    if (!parser.isSet(storage) || !parser.isSet(url)) {
        std::fprintf(stderr, "bare_view needs --storage and --url\n");
        return 2;
    }
    // The launcher's WebGL decision too, or a 2D engine would pick another
    // renderer here than in the game window.
    launcher::WebEngineSwitches switches;
    launcher::WebProfile profile(parser.value(storage));
    switches.restore();
    QWebEnginePage page(&profile);
    QWebEngineView view;
    view.setPage(&page);
    const QStringList wh = parser.value(size).split(u'x');
    view.resize(wh.value(0).toInt(), wh.value(1).toInt());
    view.show();
    const QUrl target(parser.value(url));
    if (parser.isSet(prime)) {
        QObject::connect(
            &page, &QWebEnginePage::loadFinished, &view,
            [&view, target] { loadAndSay(view, target); }, Qt::SingleShotConnection);
        view.load(QUrl(parser.value(prime)));
    } else {
        view.load(target);
    }
    const int code = QApplication::exec();
    // The page must go before its profile.
    view.setPage(nullptr);
    return code;
}

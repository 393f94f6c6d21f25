// Prints how long the self-update takes to fetch, verify and hand over a
// 50 MB signed file from a loopback server, beside `curl -o` of the same
// file from the same server, and their ratio. Not a pass/fail test.
#include "base/paths.h"
#include "platform/processstarter.h"
#include "platform/versionnote.h"
#include "support/loopbackhttpserver.h"
#include "support/temphome.h"
#include "update/updatecheck.h"
#include "update/updatesigner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace launcher;

namespace {

constexpr qint64 kFileSize = 50'000'000;
constexpr int kRounds = 5;
constexpr int kGiveUpMs = 600000;

class NoStarter final : public ProcessStarter
{
public:
    Status startDetached(const QString&, const QString&) override { return success(); }
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The launcher at a high version, padded to the size, signed with the demo key.
QByteArray largeSignedUpdate()
{
    QByteArray image = readFile(QStringLiteral(LAUNCHER_EXE));
    if (!stampVersionNote(image, "9.0.0.0"))
        return {};
    QByteArray padding(kFileSize - image.size() - 200, Qt::Uninitialized);
    QRandomGenerator(42).fillRange(reinterpret_cast<quint32*>(padding.data()), padding.size() / 4);
    const QByteArray key =
        readFile(QStringLiteral(LAUNCHER_SOURCE_DIR "/tools/demo-keys/demo-update-private.pem"));
    const auto signedImage = signUpdateImage(image + padding, key, QStringLiteral("qnbx"));
    return signedImage ? signedImage.value() : QByteArray();
}

// Runs until quit; the loop wakes on the event itself, so the time measured
// has no polling interval in it and ours gets a free-running event loop, as
// in the product.
void runUntilQuit(QEventLoop& loop)
{
    QTimer::singleShot(kGiveUpMs, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeOurs(const QString& base)
{
    QEventLoop loop;
    NoStarter starter;
    UpdateSettings settings = UpdateSettings::fromProduct();
    settings.baseUrl = base;
    settings.selfPath = QStringLiteral(LAUNCHER_EXE);
    settings.starter = &starter;
    bool handedOver = false;
    settings.endProcess = [&](int) { handedOver = true; };
    QElapsedTimer timer;
    timer.start();
    UpdateCheck check(settings);
    QObject::connect(&check, &UpdateCheck::finished, &loop, &QEventLoop::quit);
    check.start();
    if (!check.isFinished())
        runUntilQuit(loop);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (!handedOver)
        std::fprintf(stderr, "the update was not handed over; see the update log\n");
    return ms;
}

double timeCurl(const QString& url, const QString& output)
{
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    QProcess curl;
    QObject::connect(&curl, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&curl, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), output, url});
    runUntilQuit(loop);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::setUpTemporaryHome();
    QCoreApplication app(argc, argv);
    QDir().mkpath(installDir() + QStringLiteral("res"));
    const QByteArray update = largeSignedUpdate();
    if (update.isEmpty()) {
        std::fprintf(stderr, "cannot build the signed update\n");
        return 1;
    }

    // The server answers from its own thread, as a real server would.
    QThread serverThread;
    QObject context;
    context.moveToThread(&serverThread);
    serverThread.start();
    testsupport::LoopbackHttpServer* server = nullptr;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = new testsupport::LoopbackHttpServer;
            server->serve("/getClientVersion.php",
                          testsupport::httpReply(200, server->baseUrl().toUtf8() + "/big"));
            server->serve("/big", testsupport::httpReply(200, update));
        },
        Qt::BlockingQueuedConnection);
    const QString base = server->baseUrl();
    const QString curlOutput = QDir::tempPath() + QStringLiteral("/update-bench-curl.bin");

    std::vector<double> ours, curl;
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(timeOurs(base));
        curl.push_back(timeCurl(base + QStringLiteral("/big"), curlOutput));
    }
    QFile::remove(curlOutput);
    QMetaObject::invokeMethod(
        &context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();

    const double oursMs = median(ours);
    const double curlMs = median(curl);
    std::printf("file: %lld bytes, median of %d rounds\n", static_cast<long long>(update.size()),
                kRounds);
    std::printf("self-update (check, download, md5, verify, hand-over): %.1f ms\n", oursMs);
    std::printf("curl -o:                                              %.1f ms\n", curlMs);
    std::printf("ratio: %.2f (goal: at most 1.2)\n", oursMs / curlMs);
    return 0;
}

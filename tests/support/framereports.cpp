#include "support/framereports.h"

#include "support/demoplatform.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

QString FrameReport::describe() const
{
    return QStringLiteral(
               "%1 #%2: renderer %3, context %4, webgl %5 (%6), %7 frames in %8 ms at %9%10")
        .arg(engine)
        .arg(seq)
        .arg(renderer)
        .arg(context)
        .arg(webgl)
        .arg(gl)
        .arg(frames)
        .arg(ms, 0, 'f', 0)
        .arg(size)
        .arg(error.isEmpty() ? QString() : QStringLiteral(", error: ") + error);
}

namespace realgames {

QString installedEngines()
{
    const QString folder = QStringLiteral(REALGAMES_MODULES_DIR);
    return QDir(folder).exists(QStringLiteral("phaser")) &&
                   QDir(folder).exists(QStringLiteral("three"))
               ? folder
               : QString();
}

QStringList platformArguments(const QString& pageName)
{
    return {QStringLiteral("--game-dir"),  QStringLiteral(LAUNCHER_SOURCE_DIR "/tests/realgames"),
            QStringLiteral("--game-dir"),  QStringLiteral(REALGAMES_MODULES_DIR),
            QStringLiteral("--game-page"), pageName};
}

QList<FrameReport> frameReports(const RequestLog& log)
{
    static const QString prefix = QStringLiteral("GET /api/frames?");
    QList<FrameReport> reports;
    for (const QString& line : log.lines) {
        if (!line.startsWith(prefix))
            continue;
        // "GET <address> <status>"; the address may hold decoded blanks.
        const QString address = line.mid(4, line.lastIndexOf(u' ') - 4);
        const QUrlQuery query(QUrl(address).query(QUrl::FullyEncoded));
        const auto value = [&](const char* key) {
            return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
        };
        FrameReport report;
        report.engine = value("engine");
        report.renderer = value("renderer");
        report.context = value("context").toInt();
        report.webgl = value("webgl").toInt();
        report.gl = value("gl");
        report.error = value("error");
        report.frames = value("frames").toLongLong();
        report.size = value("size");
        report.ms = value("ms").toDouble();
        report.seq = value("seq").toInt();
        reports.append(report);
    }
    return reports;
}

double framesPerSecond(const FrameReport& from, const FrameReport& to)
{
    if (to.ms <= from.ms)
        return 0;
    return static_cast<double>(to.frames - from.frames) * 1000.0 / (to.ms - from.ms);
}

} // namespace realgames

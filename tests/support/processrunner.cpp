#include "support/processrunner.h"

#include "support/filebytes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace testsupport {
namespace {

ProcessResult finish(QProcess& process, int timeoutMs)
{
    ProcessResult result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

} // namespace

ProcessResult runWithCommandLine(const QString& program, const QString& commandLine,
                                 const QStringList& environment, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setEnvironment(environment);
    // bash's exec -a sets argv[0]; nothing else is passed.
    process.start(
        QStringLiteral("/bin/bash"),
        {QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$1\""), commandLine, program});
    return finish(process, timeoutMs);
}

ProcessResult runCommand(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    return finish(process, timeoutMs);
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

QStringList readUtf16Lines(const QString& path)
{
    const QByteArray bytes = readFileBytes(path);
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text[i / 2] = QChar(static_cast<char16_t>(static_cast<quint8>(bytes[i]) |
                                                  (static_cast<quint8>(bytes[i + 1]) << 8)));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList updateLogMessages(const QString& logPath)
{
    static const QRegularExpression prefix(QStringLiteral(
        "^\\d{4}-[ \\d]\\d-[ \\d]\\d [ \\d]\\d:[ \\d]\\d:[ \\d]\\d : \tUpdateModule\t"));
    QStringList messages;
    for (const QString& line : readUtf16Lines(logPath)) {
        const QRegularExpressionMatch match = prefix.match(line);
        messages << (match.hasMatch() ? line.mid(match.capturedLength())
                                      : QStringLiteral("<bad>") + line);
    }
    return messages;
}

QString md5SumOf(const QString& path)
{
    const ProcessResult result = runCommand(QStringLiteral("md5sum"), {path});
    return result.output.section(u' ', 0, 0);
}

} // namespace testsupport

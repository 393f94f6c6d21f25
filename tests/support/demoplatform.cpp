#include "support/demoplatform.h"

#include "support/processrunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

DemoPlatform::DemoPlatform(const QStringList& arguments, Port port)
{
    const QString portNumber = port == Port::Build ? buildPort() : QStringLiteral("0");
    m_process.start(executable(), QStringList{QStringLiteral("--port"), portNumber} + arguments);
    static const QRegularExpression ready(
        QStringLiteral("^demo-platform listening on (http://127\\.0\\.0\\.1:[0-9]+)\n"));
    testsupport::waitFor(
        [&] {
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
            const QRegularExpressionMatch match = ready.match(m_output);
            if (match.hasMatch())
                m_baseUrl = match.captured(1);
            return isListening() || m_process.state() == QProcess::NotRunning;
        },
        30000);
}

DemoPlatform::~DemoPlatform()
{
    if (m_process.state() != QProcess::NotRunning)
        terminate();
}

QString DemoPlatform::executable()
{
    return QStringLiteral(DEMO_PLATFORM_EXE);
}

QString DemoPlatform::buildPort()
{
    return QStringLiteral(DEMO_PORT);
}

QString DemoPlatform::buildBaseUrl()
{
    return QStringLiteral("http://127.0.0.1:") + buildPort();
}

HttpAnswer DemoPlatform::get(const QString& pathAndQuery, const QByteArray& cookieHeader) const
{
    return HttpExchange::get(QUrl(url(pathAndQuery)), cookieHeader);
}

HttpAnswer DemoPlatform::post(const QString& pathAndQuery, const QByteArray& form,
                              const QByteArray& cookieHeader) const
{
    return HttpExchange::post(QUrl(url(pathAndQuery)), form, cookieHeader);
}

HttpAnswer DemoPlatform::postLogin(const QByteArray& form) const
{
    return post(demoroutes::kLoginPage, form);
}

QByteArray DemoPlatform::loggedInCookie() const
{
    return HttpExchange::cookieHeader(postLogin("user=player&password=quorvel").cookies);
}

RequestLog DemoPlatform::requestLog() const
{
    const QJsonObject json = QJsonDocument::fromJson(get(demoroutes::kRequests).body).object();
    RequestLog log;
    const QJsonObject counts = json.value(QStringLiteral("counts")).toObject();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        log.counts.insert(it.key(), it.value().toInt());
    for (const auto& line : json.value(QStringLiteral("log")).toArray())
        log.lines.append(line.toString());
    for (const auto& header : json.value(QStringLiteral("cookies")).toArray())
        log.cookies.append(header.toString());
    return log;
}

QStringList RequestLog::cookiesOf(const QString& pathAndQuery) const
{
    QStringList found;
    const QString request = QStringLiteral("GET ") + pathAndQuery + u' ';
    for (qsizetype i = 0; i < lines.size() && i < cookies.size(); ++i) {
        if (lines.at(i).startsWith(request))
            found.append(cookies.at(i));
    }
    return found;
}

int DemoPlatform::terminate()
{
    m_process.terminate();
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QString DemoPlatform::standardError()
{
    return QString::fromUtf8(m_process.readAllStandardError());
}

QString DemoPlatform::whyNotListeningOnBuildPort()
{
    return QStringLiteral("demo platform on port ") + buildPort() + QStringLiteral(": ") +
           standardError();
}

#include "support/logcapture.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace testsupport {

namespace {

QMutex s_mutex;
QByteArray s_category;
QStringList s_lines;
QtMessageHandler s_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        const QMutexLocker lock(&s_mutex);
        if (s_category.isEmpty() || (context.category && s_category == context.category))
            s_lines.append(message);
    }
    if (s_previous)
        s_previous(type, context, message);
}

} // namespace

LogCapture::LogCapture(const char* category)
{
    const QMutexLocker lock(&s_mutex);
    s_category = category;
    s_lines.clear();
    s_previous = qInstallMessageHandler(&collect);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(s_previous);
}

QStringList LogCapture::lines() const
{
    const QMutexLocker lock(&s_mutex);
    return s_lines;
}

qsizetype LogCapture::count(const QString& line) const
{
    const QMutexLocker lock(&s_mutex);
    return s_lines.count(line);
}

QString LogCapture::all() const
{
    return lines().join(u'\n');
}

} // namespace testsupport

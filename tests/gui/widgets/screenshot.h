#pragma once

#include <QDir>
#include <QString>

// Where the tests save pictures for a reader: the build tree's screenshots.
inline QString screenshotPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    return QStringLiteral(SCREENSHOT_DIR "/") + name;
}

#pragma once

#include "platform/processstarter.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

namespace testsupport {

// Notes each program and command line it is asked to start, and the bytes
// the program's path held at that moment; starts nothing.
class RecordingStarter final : public launcher::ProcessStarter
{
public:
    launcher::Status startDetached(const QString& program, const QString& commandLine) override
    {
        starts.append({program, commandLine});
        QFile file(program);
        programBytes.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        return launcher::success();
    }

    QList<QPair<QString, QString>> starts;
    QList<QByteArray> programBytes;
};

} // namespace testsupport

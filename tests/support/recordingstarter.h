#pragma once

#include "platform/processstarter.h"

#include <QList>
#include <QPair>
#include <QString>

namespace testsupport {

// Notes each program and command line it is asked to start; starts nothing.
class RecordingStarter final : public launcher::ProcessStarter
{
public:
    launcher::Status startDetached(const QString& program, const QString& commandLine) override
    {
        starts.append({program, commandLine});
        return launcher::success();
    }

    QList<QPair<QString, QString>> starts;
};

} // namespace testsupport

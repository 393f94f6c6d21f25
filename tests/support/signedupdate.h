#pragma once

#include <QString>

namespace testsupport {

// A copy of program stamped with version and signed with the demo update
// key, as an update server offers it, written into folder. Empty, with the
// tools' output in why, when either tool failed.
QString signedUpdate(const QString& program, const QString& folder, const QString& version,
                     QString* why = nullptr);

} // namespace testsupport

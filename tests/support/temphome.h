#pragma once

#include "support/qtprinters.h"

#include <QString>

namespace testsupport {

// Points HOME at a fresh temporary folder for the whole test process and
// clears the XDG variables that would lead elsewhere. Call before anything
// asks for a user folder (the test mains do).
QString setUpTemporaryHome();

// A fresh temporary folder that lives until the process ends.
QString makeTemporaryFolder(const QString& name);

// The environment a child launcher gets: ours with HOME replaced.
QStringList childEnvironment(const QString& home);

} // namespace testsupport

#pragma once

#include "support/qtprinters.h"

#include <QString>

namespace testsupport {

// Points HOME at a fresh temporary folder for the whole test process and
// clears the XDG variables that would lead elsewhere. Call before anything
// asks for a user folder (the test mains do).
QString SetUpTemporaryHome();

// A fresh temporary folder that lives until the process ends.
QString MakeTemporaryFolder(const QString& name);

// The environment a child launcher gets: ours with HOME replaced.
QStringList ChildEnvironment(const QString& home);

} // namespace testsupport

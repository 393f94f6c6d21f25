#pragma once

#include <QString>

namespace launcher {

// Where the launcher of the installation at installFolder listens: a socket
// in the user's runtime folder (private to the user), named after the
// executable and a short digest of the folder, so that launchers of other
// installations (other homes, tests side by side) never meet. Empty when
// the system names no runtime folder.
QString instanceSocketPath(const QString& installFolder);

} // namespace launcher

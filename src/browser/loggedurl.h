#pragma once

#include <QString>
#include <QUrl>

namespace launcher {

// An address as the log shows it: a data: address holds a whole page or
// file, so the log gets its kind and size instead.
QString loggedUrl(const QUrl& url);

} // namespace launcher

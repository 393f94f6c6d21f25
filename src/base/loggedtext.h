#pragma once

#include <QString>
#include <QUrl>

namespace launcher {

// The most characters of page-given text that one log line shows.
inline constexpr qsizetype kLoggedTextLimit = 2048;

// Text a web page chose (a link's address, a console line, a cookie's name)
// as the log shows it. Line breaks and other control characters are shown
// as escapes, so a page cannot start a line of its own in the log; beyond
// kLoggedTextLimit characters the text is cut and its length told.
QString loggedText(const QString& text);

// An address as the log shows it. The query, the fragment and any user name
// or password go (session tickets travel there), marked "?…" and "#…" when
// there were some; a data: address holds a whole page or file, so the log
// gets its kind and size instead. The one line that must show the whole game
// address does not use this.
QString loggedUrl(const QUrl& url);

} // namespace launcher

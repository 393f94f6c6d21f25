#pragma once

#include <QFont>
#include <QStringList>

namespace launcher {

// The lines of text as they fit a box of this width and height: wrapped at
// word (or, for CJK, character) boundaries, only whole lines, and the last
// line ending in an ellipsis when text was left over.
QStringList fitTextLines(const QString& text, const QFont& font, int width, int height);

} // namespace launcher

#pragma once

#include "platform/shortcuts.h"

#include <QByteArray>
#include <QSize>
#include <QString>

namespace launcher {

// The text of a freedesktop.org desktop entry that starts definition.target with
// definition.arguments, and with each action's arguments from its group.
QByteArray desktopEntryText(const ShortcutDefinition& definition);

// One Exec argument, quoted when it needs to be, before the file-level
// escaping of backslashes.
QString quoteExecArgument(const QString& argument, bool alwaysQuote = false);

// Width and height from a PNG's header; empty when the bytes are no PNG or
// the size is out of an icon's range.
QSize pngSize(const QByteArray& png);

// Marks a desktop entry as trusted for desktops that ask (GNOME reads the
// gvfs attribute metadata::trusted). Fails when the desktop cannot store it.
Status markTrusted(const QString& path);

} // namespace launcher

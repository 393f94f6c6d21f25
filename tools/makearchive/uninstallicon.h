#pragma once

#include <QByteArray>

// The uninstall shortcut's icon: one 16x16 image, 32 bits per pixel, in the
// ICO format (1,150 bytes).
QByteArray MakeUninstallIcon();

#pragma once

#include <QByteArray>
#include <QString>

// The uninstall shortcut's icon in the ICO format (one 16x16 image, 32 bits
// per pixel, 1,150 bytes), encoded from a committed PNG so that the bytes do
// not depend on the machine's renderer. Empty when the PNG cannot be read or
// is not 16x16.
QByteArray encodeUninstallIcon(const QString& pngPath);

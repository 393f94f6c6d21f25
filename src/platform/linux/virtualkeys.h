#pragma once

#include <QtGlobal>

namespace launcher {

// The X keysym of a virtual-key code of the key-name table (US layout);
// 0 for a code that names no key here.
quint32 keysymForVirtualKey(quint32 virtualKey);

} // namespace launcher

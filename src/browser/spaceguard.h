#pragma once

#include <QWebEngineScript>

namespace launcher {

// A script for every frame that keeps the Space key from the page unless an
// editable element (input, textarea, contenteditable) has the focus: Space
// still types into fields but scrolls and presses nothing.
QWebEngineScript spaceGuardScript();

} // namespace launcher

#pragma once

class QObject;
class QWidget;

namespace launcher {

// Installs filter on every widget child that view has or gets later: a web
// view takes its input through a focus-proxy child, and a cross-site
// navigation replaces that child with a new one. The watching ends with the
// view.
void filterWidgetChildren(QWidget* view, QObject* filter);

} // namespace launcher

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The launcher's login dialog and the demo platform's login page in it, as a
// player's pointer finds them: the page's panel in the dialog, and the
// form's fields in page coordinates.
inline const QSize kDialogSize(714, 488);
inline const QRect kPagePanel(0, 47, 686, 437);
inline const QPoint kUserField(340, 170);
inline const QPoint kPasswordField(340, 244);

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The launcher's login windows and the demo platform's login page in the
// dialog, as a player's pointer finds them: the picture behind the dialog,
// the page's panel in the dialog, and the form's fields in page coordinates.
inline const QSize kPictureSize(1199, 733);
inline const QSize kDialogSize(714, 488);
inline const QRect kPagePanel(0, 47, 686, 437);
inline const QPoint kUserField(340, 170);
inline const QPoint kPasswordField(340, 244);

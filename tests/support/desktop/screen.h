#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// The screen as the X server shows it: the area given, or all of it; RGB32.
QImage grabScreen(const QRect& area = {});

// What the X server holds for that part of a window (window coordinates),
// through a connection of its own to the display DISPLAY names; RGB32, null
// when it cannot tell. Works where the screen cannot be read: XWayland keeps
// no picture of its root window, only one of each window.
QImage grabWindowArea(quint64 window, const QRect& area);

// Where the tests save pictures for a reader: the build tree's screenshots
// folder, made when missing.
QString screenshotPath(const QString& name);

// Share of pixels that differ between two images; 1 when their sizes differ.
double differentShare(const QImage& a, const QImage& b);

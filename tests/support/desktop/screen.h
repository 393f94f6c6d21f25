#pragma once

#include <QImage>
#include <QRect>
#include <QString>

// The screen as the X server shows it: the area given, or all of it; RGB32.
QImage grabScreen(const QRect& area = {});

// Where the tests save pictures for a reader: the build tree's screenshots
// folder, made when missing.
QString screenshotPath(const QString& name);

// Share of pixels that differ between two images; 1 when their sizes differ.
double differentShare(const QImage& a, const QImage& b);

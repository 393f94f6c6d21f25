#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct RequestLog;

// What a real-game test page (tests/realgames) told the platform about the
// frames it drew, one report a second.
struct FrameReport
{
    QString engine;
    QString renderer; // "webgl", "canvas", "starting", "none"
    int context = 0;  // WebGL version of the engine's own context, 0 for none
    int webgl = 0;    // WebGL version a fresh canvas gets, 0 for none
    QString gl;       // the OpenGL renderer behind WebGL
    QString error;    // why the engine could not start
    qint64 frames = 0;
    QString size;  // the page's viewport, "WxH"
    double ms = 0; // the page's clock since it began counting
    int seq = 0;

    QString describe() const;
};

namespace realgames {

// The platform's arguments that put the test page of this name (e.g.
// "phaser.html") at the game addresses, with the installed engines.
QStringList platformArguments(const QString& pageName);
// Where the test set-up installs the engines; empty when they are missing.
QString installedEngines();

// The reports among the request log's lines, in arrival order.
QList<FrameReport> frameReports(const RequestLog& log);
// Frames per second between two reports of one page; 0 when they tell none.
double framesPerSecond(const FrameReport& from, const FrameReport& to);

} // namespace realgames

#pragma once

#include "base/result.h"

#include <QString>

namespace launcher {

// What the machine's OpenGL driver says of itself.
struct GlRenderer
{
    QString renderer; // GL_RENDERER
    QString vendor;   // GL_VENDOR
    QString version;  // GL_VERSION

    // "llvmpipe (...) | vendor Mesa | version 4.5 ... Mesa 22.3.6"
    QString describe() const;
    // A driver that draws on the processor (Mesa's llvmpipe, softpipe and
    // swrast, SwiftShader, ...) rather than on a graphics chip.
    bool isSoftware() const;

    bool operator==(const GlRenderer&) const = default;
};

// Makes one offscreen OpenGL context and reads its strings. Needs the GUI
// application object; fails, without side effects, where Qt has no OpenGL.
Result<GlRenderer> probeGlRenderer();

} // namespace launcher

#pragma once

#include "app/glrenderer.h"
#include "base/result.h"

#include <QString>
#include <QStringList>

namespace launcher {

// The engine's switch that lets it use a driver its GPU blocklist refuses.
// On a software driver the only entry that applies is the one that names
// software drivers, so nothing else is given up there.
inline constexpr char16_t kIgnoreGpuBlocklist[] = u"--ignore-gpu-blocklist";

// A switch we add, and the one of the user's that stands instead of it.
struct EngineSwitch
{
    const char16_t* name;
    const char16_t* userChoice; // nullptr: none
};

// That entry also took compositing, rasterisation and the 2D canvas off the
// driver; they stay on the processor, so pages without WebGL draw as they
// did (through llvmpipe they were no faster), and WebGL alone uses it.
inline constexpr EngineSwitch kWebGlOnlySwitches[] = {
    {kIgnoreGpuBlocklist, nullptr},
    {u"--disable-gpu-compositing", nullptr},
    {u"--disable-gpu-rasterization", u"--enable-gpu-rasterization"},
    {u"--disable-accelerated-2d-canvas", nullptr},
};

// What decides whether web pages get WebGL on this machine.
struct WebGlInput
{
    Result<GlRenderer> gl;    // the probe's answer
    bool allowedOnSoftwareGl; // the product's choice
    QString userFlags;        // QTWEBENGINE_CHROMIUM_FLAGS as the launcher found it
    QStringList arguments;    // the application's arguments, which the engine reads too
};

// What the launcher asks the engine for, and the line that says why.
struct WebGlRequest
{
    // The value for QTWEBENGINE_CHROMIUM_FLAGS: the user's flags and ours;
    // null when the user's flags stand unchanged.
    QString flags;
    QString logLine;

    bool operator==(const WebGlRequest&) const = default;
};

// Only a software driver, only when the product allows it, and never
// against a switch the user set: --disable-gpu wins, a user who skips the
// blocklist already chose the rest too, and no switch is given twice.
WebGlRequest requestWebGl(const WebGlInput& input);

// Whether the engine would see the switch (given as "--name") among the
// words: "--name", "-name", either with "=value"; "--name-more" is another.
bool hasEngineSwitch(const QStringList& words, QStringView name);

} // namespace launcher

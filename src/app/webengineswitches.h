#pragma once

#include <QByteArray>

#include <optional>

namespace launcher {

// The switches the launcher hands the web engine for this process only.
// The engine reads QTWEBENGINE_CHROMIUM_FLAGS once, when its first profile
// is made; the variable goes back to what it was right after, so programs
// the launcher starts decide for themselves.
class WebEngineSwitches
{
public:
    // Reads the OpenGL renderer once and logs it, decides about WebGL, logs
    // that and sets the variable. Needs the GUI application object, and must
    // run before the first profile exists.
    WebEngineSwitches();
    ~WebEngineSwitches();
    WebEngineSwitches(const WebEngineSwitches&) = delete;
    WebEngineSwitches& operator=(const WebEngineSwitches&) = delete;

    // Once the engine has started; later calls do nothing.
    void restore();

private:
    // What the variable held (null: it was not set); empty once restored or
    // when nothing was changed.
    std::optional<QByteArray> m_saved;
};

} // namespace launcher

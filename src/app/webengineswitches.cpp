#include "app/webengineswitches.h"

#include "app/applogging.h"
#include "app/glrenderer.h"
#include "app/webglpolicy.h"
#include "base/productstrings.h"

#include <QCoreApplication>

namespace launcher {
namespace {

const char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

} // namespace

WebEngineSwitches::WebEngineSwitches()
{
    const Result<GlRenderer> gl = probeGlRenderer();
    if (gl)
        qCInfo(lcApp).noquote() << "OpenGL renderer:" << gl.value().describe();
    else
        qCInfo(lcApp).noquote() << "OpenGL renderer: none:" << gl.errorText();
    const WebGlRequest request =
        requestWebGl({gl, productString(ids::WebGlOnSoftwareGl) == QLatin1String("1"),
                      qEnvironmentVariable(kFlagsVariable), QCoreApplication::arguments()});
    qCInfo(lcApp).noquote() << request.logLine;
    if (request.flags.isNull())
        return;
    m_saved = qEnvironmentVariableIsSet(kFlagsVariable) ? qgetenv(kFlagsVariable) : QByteArray();
    qputenv(kFlagsVariable, request.flags.toLocal8Bit());
}

WebEngineSwitches::~WebEngineSwitches()
{
    restore();
}

void WebEngineSwitches::restore()
{
    if (!m_saved)
        return;
    if (m_saved->isNull())
        qunsetenv(kFlagsVariable);
    else
        qputenv(kFlagsVariable, *m_saved);
    m_saved.reset();
}

} // namespace launcher

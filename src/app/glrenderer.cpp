#include "app/glrenderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <array>

namespace launcher {
namespace {

QString glString(QOpenGLFunctions* functions, GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(functions->glGetString(name));
    return text != nullptr ? QString::fromLatin1(text) : QString();
}

} // namespace

QString GlRenderer::describe() const
{
    return QStringLiteral("%1 | vendor %2 | version %3").arg(renderer, vendor, version);
}

bool GlRenderer::isSoftware() const
{
    // The engine's own blocklist knows software drivers by "software",
    // "llvmpipe" and "softpipe" in the renderer; the others are what Mesa's
    // classic rasteriser and Google's SwiftShader call themselves.
    static constexpr std::array kMarks = {"llvmpipe", "softpipe", "swrast", "software",
                                          "swiftshader"};
    for (const char* mark : kMarks) {
        if (renderer.contains(QLatin1String(mark), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

Result<GlRenderer> probeGlRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return fail(ErrorCode::Unsupported, QStringLiteral("no OpenGL context can be made"));
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return fail(ErrorCode::Failed, QStringLiteral("the OpenGL context cannot be made current"));
    QOpenGLFunctions* functions = context.functions();
    GlRenderer found{glString(functions, GL_RENDERER), glString(functions, GL_VENDOR),
                     glString(functions, GL_VERSION)};
    context.doneCurrent();
    if (found.renderer.isEmpty())
        return fail(ErrorCode::Failed, QStringLiteral("the OpenGL driver names no renderer"));
    return found;
}

} // namespace launcher

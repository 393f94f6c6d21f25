#include "app/displayplatform.h"

#include "app/applogging.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <optional>

namespace launcher {
namespace {

const char kPlatformVariable[] = "QT_QPA_PLATFORM";

// What QT_QPA_PLATFORM held before we set it; empty once restored.
std::optional<QByteArray>& savedPlatformVariable()
{
    static std::optional<QByteArray> saved;
    return saved;
}

// Runs inside the first application object's constructor, once Qt has
// picked its platform.
void onApplicationCreated()
{
    if (std::optional<QByteArray>& saved = savedPlatformVariable(); saved) {
        if (saved->isNull())
            qunsetenv(kPlatformVariable);
        else
            qputenv(kPlatformVariable, *saved);
        saved.reset();
    }
    // A core application (no windows) has no platform.
    const QString platform = QGuiApplication::platformName();
    if (platform.isEmpty())
        return;
    qCInfo(lcApp).noquote() << "display platform:" << platform;
    if (const QString line = unsupportedFeaturesLine(platform); !line.isEmpty())
        qCWarning(lcApp).noquote() << line;
}

} // namespace

DisplayEnvironment DisplayEnvironment::current()
{
    DisplayEnvironment environment;
    environment.qpaPlatform = qEnvironmentVariable(kPlatformVariable);
    environment.display = qEnvironmentVariable("DISPLAY");
    environment.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    environment.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    return environment;
}

PlatformRequest requestPlatform(const DisplayEnvironment& environment)
{
    // Qt itself treats an empty value as none.
    if (!environment.qpaPlatform.isEmpty()) {
        return {QString(), QStringLiteral("display platform: QT_QPA_PLATFORM=%1 is kept")
                               .arg(environment.qpaPlatform)};
    }
    const bool waylandSession = !environment.waylandDisplay.isEmpty() ||
                                environment.sessionType == QLatin1String("wayland");
    // Outside a Wayland session Qt picks xcb by itself.
    if (!waylandSession)
        return {QString(), QStringLiteral("display platform: no Wayland session, Qt picks xcb")};
    if (environment.display.isEmpty()) {
        return {QStringLiteral("wayland"),
                QStringLiteral("display platform: asking Qt for wayland: a Wayland session "
                               "without XWayland (no DISPLAY)")};
    }
    return {QStringLiteral("xcb;wayland"),
            QStringLiteral("display platform: asking Qt for xcb;wayland: XWayland, or Wayland "
                           "when XWayland does not answer")};
}

QString unsupportedFeaturesLine(const QString& platformName)
{
    if (platformName == QLatin1String("xcb"))
        return {};
    return QStringLiteral("on the %1 display platform these need X11 and do not work: placing "
                          "the windows, moving them with the pointer, window shapes, the global "
                          "hot keys, the secondary window's embedding")
        .arg(platformName);
}

void chooseDisplayPlatform()
{
    const PlatformRequest request = requestPlatform(DisplayEnvironment::current());
    qCInfo(lcApp).noquote() << request.logLine;
    if (!request.platforms.isEmpty()) {
        // Null when the variable was not set at all.
        savedPlatformVariable() = qgetenv(kPlatformVariable);
        qputenv(kPlatformVariable, request.platforms.toLatin1());
    }
    qAddPreRoutine(onApplicationCreated);
}

} // namespace launcher

#include "login/loginlook.h"

#include "base/imageids.h"
#include "login/imageregion.h"
#include "login/loginlogging.h"
#include "widgets/imageresources.h"

#include <QElapsedTimer>

namespace launcher {

namespace {

const QRgb kKeyColour = qRgb(0, 255, 0);
// Without a compositor translucent pixels come out dark: only the mostly
// opaque ones belong to the window then.
constexpr int kOpaqueEnough = 128;

} // namespace

LoginLook LoginLook::load()
{
    QElapsedTimer timer;
    timer.start();
    LoginLook look;
    const QImage picture = loadPngImage(images::kSelectionPicture);
    look.selectionVisible = regionWithAlpha(picture, 1);
    look.selectionOpaque = regionWithAlpha(picture, kOpaqueEnough);
    // The translucent window paints it as it is, with no conversion per paint.
    look.selectionPicture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    look.loginBackground = loadBitmapImage(images::kLoginBackground);
    look.loginPanel = regionWithoutColour(look.loginBackground, kKeyColour);
    look.closeButton = regionWithAlpha(loadPngImage(images::kLoginClose.normal), 1);
    look.minimiseButton = regionWithAlpha(loadPngImage(images::kLoginMinimize.normal), 1);
    qCDebug(lcLogin) << "login pictures and shapes made in" << timer.elapsed() << "ms";
    return look;
}

std::shared_future<LoginLook> LoginLook::loadInBackground()
{
    return std::async(std::launch::async, &LoginLook::load).share();
}

} // namespace launcher

#pragma once

#include <QString>

#include <array>

// Ids of the launcher's pictures. An id is also the picture's resource name
// (res/images/png/<id>.png, bitmap/<id>.png, icon/<id>.png), so the numbers
// stay as they are. The image generator draws them under the same names.
namespace launcher::images {

// Where a picture lies below the images folder: res/images in the tree,
// the executable's resources (":/") at run time.
inline QString pngFile(int id)
{
    return QStringLiteral("png/%1.png").arg(id);
}

inline QString bitmapFile(int id)
{
    return QStringLiteral("bitmap/%1.png").arg(id);
}

inline QString iconFile(int id)
{
    return QStringLiteral("icon/%1.png").arg(id);
}

// A button's three pictures.
struct StatePictures
{
    int normal;
    int hover;
    int pressed;
};

// Game window: the title band's pieces (the middle one is tiled) ...
inline constexpr int kBandLeft = 203;
inline constexpr int kBandMiddle = 172;
inline constexpr int kBandRight = 206;

// ... and its buttons.
inline constexpr StatePictures kBandExit{207, 208, 227};
inline constexpr StatePictures kBandMaximize{220, 213, 228};
inline constexpr StatePictures kBandRestore{221, 217, 229};
inline constexpr StatePictures kBandMinimize{209, 210, 230};
inline constexpr StatePictures kBandFullScreen{224, 214, 234};
inline constexpr StatePictures kBandHide{223, 215, 233};
inline constexpr StatePictures kBandClearCache{252, 253, 261};
inline constexpr StatePictures kBandRefresh{226, 219, 236};
inline constexpr StatePictures kBandReselect{211, 212, 231};

// Busy overlay: the shade stretched over the window and the indicator's
// frames in the order they are shown.
inline constexpr int kOverlayShade = 275;
inline constexpr std::array<int, 4> kBusyFrames{276, 277, 278, 279};

// Question box: the background and its buttons (active = hovered or pressed).
inline constexpr int kBoxBackground = 304;
inline constexpr int kBoxOk = 314;
inline constexpr int kBoxOkActive = 313;
inline constexpr int kBoxCancel = 312;
inline constexpr int kBoxCancelActive = 311;
inline constexpr int kBoxClose = 316;

// Server-selection window and the login dialog over it. The login
// background is a 24-bit bitmap, not a PNG with alpha.
inline constexpr int kSelectionPicture = 319;
inline constexpr int kLoginBackground = 318;
inline constexpr StatePictures kLoginMinimize{320, 321, 322};
inline constexpr StatePictures kLoginClose{323, 324, 325};

// The window and tray icon, which the installation also puts into the
// user's icon theme.
inline constexpr int kProductIcon = 273;

} // namespace launcher::images

#pragma once

// Bridge until the widget renames land on main; replaced by the real header then.
#include "widgets/imageresources.h"
#include "widgets/touchbutton.h"

namespace launcher {

class ImageButton : public CTouchButton
{
public:
    using CTouchButton::CTouchButton;
    bool loadStateImages(int normalId, int hoverId, int pressedId)
    {
        return LoadStateImages(normalId, hoverId, pressedId);
    }
};

inline QImage loadPngImage(int id)
{
    return LoadPngImage(id);
}

inline QImage loadBitmapImage(int id)
{
    return LoadBitmapImage(id);
}

} // namespace launcher

#pragma once

#include "base/imageids.h"

#include <array>
#include <cstddef>

// The game window's title band buttons, once for the window and for the
// image generator that draws their pictures; so this header includes
// nothing but the picture ids.
namespace launcher {

enum class BandButton {
    Exit,
    Maximize,
    Restore,
    Minimize,
    FullScreen,
    Hide,
    ClearCache,
    Refresh,
    Reselect
};

struct BandButtonEntry
{
    BandButton button;
    images::StatePictures pictures;
    const char16_t* tooltip; // nullptr: none
    int fromRight;           // left edge, counted back from the band's right end
    int width;               // the pictures are as big as the button
    int height;
};

// In the order the window makes them. Maximise and restore share a place;
// only one of them shows at a time.
inline constexpr std::array<BandButtonEntry, 9> kBandButtons{{
    {BandButton::Exit, images::kBandExit, nullptr, 28, 28, 26},
    {BandButton::Maximize, images::kBandMaximize, nullptr, 57, 28, 26},
    {BandButton::Restore, images::kBandRestore, nullptr, 57, 28, 26},
    {BandButton::Minimize, images::kBandMinimize, nullptr, 86, 28, 26},
    {BandButton::FullScreen, images::kBandFullScreen, u"全屏/取消全屏（快捷键F11）", 192, 85, 24},
    {BandButton::Hide, images::kBandHide, u"老板键（快捷键F10）", 294, 97, 24},
    {BandButton::ClearCache, images::kBandClearCache, u"清除缓存", 384, 85, 24},
    {BandButton::Refresh, images::kBandRefresh, u"刷新", 467, 78, 24},
    {BandButton::Reselect, images::kBandReselect, u"选择新的服务器", 531, 59, 24},
}};

namespace detail {
constexpr bool bandButtonsInEnumOrder()
{
    for (std::size_t i = 0; i < kBandButtons.size(); ++i) {
        if (static_cast<std::size_t>(kBandButtons[i].button) != i)
            return false;
    }
    return true;
}
} // namespace detail

// bandButtonEntry looks a button up by its place in the table.
static_assert(detail::bandButtonsInEnumOrder(), "kBandButtons must follow BandButton's order");

constexpr const BandButtonEntry& bandButtonEntry(BandButton which)
{
    return kBandButtons[static_cast<std::size_t>(which)];
}

} // namespace launcher

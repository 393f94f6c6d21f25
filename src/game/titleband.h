#pragma once

#include "game/bandbuttons.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstddef>

namespace launcher {

// The 30-pixel band along the top of the game window and the places of its
// nine buttons.
class TitleBand
{
public:
    static constexpr int kHeight = 30;

    using Button = BandButton;
    static constexpr std::array<Button, kBandButtons.size()> kButtons = [] {
        std::array<Button, kBandButtons.size()> buttons{};
        for (std::size_t i = 0; i < buttons.size(); ++i)
            buttons[i] = kBandButtons[i].button;
        return buttons;
    }();

    struct ButtonLook
    {
        int normal;
        int hover;
        int pressed;
        const char16_t* tooltip; // nullptr: none
    };
    static ButtonLook look(Button button);

    // Where the button sits in a window whose client area is this wide.
    static QRect buttonRect(Button button, int windowWidth);

    // Loads the band's left, middle (tiled) and right pictures.
    TitleBand();

    // False when a picture is missing: the band is then not drawn.
    bool isDrawable() const;

    // The band for a window this wide, composed off-screen.
    QImage compose(int width) const;

private:
    QImage m_left;
    QImage m_middle;
    QImage m_right;
};

} // namespace launcher

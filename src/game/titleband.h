#pragma once

#include <QImage>
#include <QRect>

#include <array>

namespace launcher {

// The 30-pixel band along the top of the game window and the places of its
// nine buttons.
class TitleBand
{
public:
    static constexpr int kHeight = 30;

    enum class Button {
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
    static constexpr std::array<Button, 9> kButtons = {
        Button::Exit, Button::Maximize,   Button::Restore, Button::Minimize, Button::FullScreen,
        Button::Hide, Button::ClearCache, Button::Refresh, Button::Reselect};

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

    // Loads pictures 203 (left), 172 (middle, tiled) and 206 (right).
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

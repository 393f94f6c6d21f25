#include "platform/linux/virtualkeys.h"

#include <X11/keysym.h>

#include <array>
#include <utility>

namespace launcher {
namespace {

// Codes whose keysym follows no simple rule.
constexpr std::array<std::pair<quint32, quint32>, 30> kSingleKeys{{
    {16, XK_Shift_L},       {17, XK_Control_L},   {18, XK_Alt_L},        {32, XK_space},
    {33, XK_Prior},         {34, XK_Next},        {35, XK_End},          {36, XK_Home},
    {37, XK_Left},          {38, XK_Up},          {39, XK_Right},        {40, XK_Down},
    {45, XK_Insert},        {46, XK_Delete},      {106, XK_KP_Multiply}, {107, XK_KP_Add},
    {109, XK_KP_Subtract},  {110, XK_KP_Decimal}, {111, XK_KP_Divide},   {186, XK_semicolon},
    {187, XK_equal},        {188, XK_comma},      {189, XK_minus},       {190, XK_period},
    {191, XK_slash},        {192, XK_grave},      {219, XK_bracketleft}, {220, XK_backslash},
    {221, XK_bracketright}, {222, XK_apostrophe},
}};

} // namespace

quint32 keysymForVirtualKey(quint32 virtualKey)
{
    if (virtualKey >= '0' && virtualKey <= '9')
        return XK_0 + (virtualKey - '0');
    // The unshifted keysym: the same key as the capital letter.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return XK_a + (virtualKey - 'A');
    if (virtualKey >= 96 && virtualKey <= 105)
        return XK_KP_0 + (virtualKey - 96);
    if (virtualKey >= 112 && virtualKey <= 123)
        return XK_F1 + (virtualKey - 112);
    for (const auto& [code, keysym] : kSingleKeys) {
        if (code == virtualKey)
            return keysym;
    }
    return 0;
}

} // namespace launcher

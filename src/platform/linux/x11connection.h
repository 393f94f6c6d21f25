#pragma once

#include "base/result.h"

#include <xcb/xcb.h>

#include <memory>

namespace launcher {

// Qt's own connection to the X server and the root window of its screen;
// events for us arrive through Qt's event loop.
struct X11Connection
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
};

// Fails when the application does not run on X11 (Wayland without
// XWayland, offscreen).
Result<X11Connection> qtX11Connection();

// The error of a checked request, or null when it succeeded.
using XcbError = std::unique_ptr<xcb_generic_error_t, decltype(&std::free)>;
XcbError checkRequest(xcb_connection_t* connection, xcb_void_cookie_t cookie);

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

// X11 error codes we tell apart.
inline constexpr quint8 kBadWindow = 3;
inline constexpr quint8 kBadAccess = 10;

} // namespace launcher

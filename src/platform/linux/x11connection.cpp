#include "platform/linux/x11connection.h"

#include <QGuiApplication>

#include <cstring>

namespace launcher {

Result<X11Connection> qtX11Connection()
{
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const auto* x11 =
        application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return fail(ErrorCode::Unsupported, QStringLiteral("not running on an X11 display"));
    X11Connection result;
    result.connection = x11->connection();
    // Qt opens one screen per display; its root is the first one's.
    result.root = xcb_setup_roots_iterator(xcb_get_setup(result.connection)).data->root;
    return result;
}

XcbError checkRequest(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    return XcbError(xcb_request_check(connection, cookie), &std::free);
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<quint16>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace launcher

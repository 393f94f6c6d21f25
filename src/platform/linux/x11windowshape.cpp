#include "platform/windowshape.h"

#include "platform/platformlogging.h"

#include <QGuiApplication>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace launcher {

namespace {

xcb_connection_t* qtConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

class X11WindowShape : public WindowShape
{
public:
    bool compositorRunning() const override
    {
        xcb_connection_t* connection = qtConnection();
        if (!connection)
            return false;
        // A compositing manager owns the selection _NET_WM_CM_S<screen>; our
        // windows live on the connection's first screen.
        const QByteArray name = QByteArrayLiteral("_NET_WM_CM_S0");
        XcbReply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(
                connection,
                xcb_intern_atom(connection, 1, static_cast<quint16>(name.size()), name.constData()),
                nullptr),
            &std::free);
        if (!atom || atom->atom == XCB_ATOM_NONE)
            return false;
        XcbReply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(connection,
                                          xcb_get_selection_owner(connection, atom->atom), nullptr),
            &std::free);
        return owner && owner->owner != XCB_WINDOW_NONE;
    }

    bool setInputShape(quintptr window, const QList<QRect>& rects) override
    {
        xcb_connection_t* connection = qtConnection();
        if (!connection || window == 0)
            return false;
        std::vector<xcb_rectangle_t> shape;
        shape.reserve(static_cast<size_t>(rects.size()));
        for (const QRect& r : rects) {
            shape.push_back({static_cast<qint16>(r.x()), static_cast<qint16>(r.y()),
                             static_cast<quint16>(r.width()), static_cast<quint16>(r.height())});
        }
        const xcb_void_cookie_t cookie = xcb_shape_rectangles_checked(
            connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
            static_cast<xcb_window_t>(window), 0, 0, static_cast<quint32>(shape.size()),
            shape.data());
        XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie), &std::free);
        if (error) {
            qCWarning(lcPlatform) << "cannot set the input shape of window" << window << "X error"
                                  << error->error_code;
            return false;
        }
        return true;
    }
};

} // namespace

WindowShape& WindowShape::system()
{
    static X11WindowShape shape;
    return shape;
}

} // namespace launcher

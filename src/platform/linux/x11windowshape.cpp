#include "platform/windowshape.h"

#include "platform/linux/x11connection.h"
#include "platform/platformlogging.h"

#include <xcb/shape.h>

#include <vector>

namespace launcher {

namespace {

class X11WindowShape : public WindowShape
{
public:
    bool compositorRunning() const override
    {
        const Result<X11Connection> x11 = qtX11Connection();
        if (!x11)
            return false;
        xcb_connection_t* connection = x11.value().connection;
        // A compositing manager owns the selection _NET_WM_CM_S<screen>; Qt
        // uses the display's first screen.
        const xcb_atom_t selection = internAtom(connection, "_NET_WM_CM_S0");
        if (selection == XCB_ATOM_NONE)
            return false;
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(connection,
                                          xcb_get_selection_owner(connection, selection), nullptr),
            &std::free);
        return owner && owner->owner != XCB_WINDOW_NONE;
    }

    bool setInputShape(quintptr window, const QList<QRect>& rects) override
    {
        const Result<X11Connection> x11 = qtX11Connection();
        if (!x11 || window == 0)
            return false;
        std::vector<xcb_rectangle_t> shape;
        shape.reserve(static_cast<size_t>(rects.size()));
        for (const QRect& r : rects) {
            shape.push_back({static_cast<qint16>(r.x()), static_cast<qint16>(r.y()),
                             static_cast<quint16>(r.width()), static_cast<quint16>(r.height())});
        }
        xcb_connection_t* connection = x11.value().connection;
        const XcbError error = checkRequest(
            connection, xcb_shape_rectangles_checked(
                            connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                            XCB_CLIP_ORDERING_UNSORTED, static_cast<xcb_window_t>(window), 0, 0,
                            static_cast<quint32>(shape.size()), shape.data()));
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

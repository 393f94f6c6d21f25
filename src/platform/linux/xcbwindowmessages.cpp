#include "platform/windowmessages.h"

#include "platform/linux/x11connection.h"
#include "platform/platformlogging.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <array>
#include <cstring>
#include <optional>
#include <set>

namespace launcher {
namespace {

// One atom per message, named after it. Close is the standard
// WM_DELETE_WINDOW protocol message, which Qt turns into a close request
// even for a window reparented into another process's window.
constexpr std::array<const char*, 3> kMessageAtomNames{
    "_QUORVEL_GAMEWND_ATTACH", "_QUORVEL_GAMEWND_REFRESH", "_QUORVEL_GAMEWND_RESIZE"};

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

class XcbWindowMessages final : public WindowMessages, public QAbstractNativeEventFilter
{
public:
    explicit XcbWindowMessages(Result<X11Connection> x11) : m_x11(std::move(x11))
    {
        if (!m_x11)
            return;
        xcb_connection_t* connection = m_x11.value().connection;
        for (std::size_t index = 0; index < kMessageAtomNames.size(); ++index)
            m_atoms[index] = internAtom(connection, kMessageAtomNames[index]);
        m_protocolsAtom = internAtom(connection, "WM_PROTOCOLS");
        m_deleteWindowAtom = internAtom(connection, "WM_DELETE_WINDOW");
        m_wmStateAtom = internAtom(connection, "WM_STATE");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~XcbWindowMessages() override
    {
        if (m_x11)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    Status send(WindowId to, WindowMessage message, quint32 number) override
    {
        if (!m_x11)
            return m_x11.error();
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = to;
        if (message == WindowMessage::Close) {
            event.type = m_protocolsAtom;
            event.data.data32[0] = m_deleteWindowAtom;
            event.data.data32[1] = XCB_CURRENT_TIME;
        } else {
            event.type = m_atoms[static_cast<std::size_t>(message)];
            event.data.data32[0] = number;
        }
        xcb_connection_t* connection = m_x11.value().connection;
        // No event mask: the event goes to the client that created the window.
        const auto cookie = xcb_send_event_checked(connection, 0, to, XCB_EVENT_MASK_NO_EVENT,
                                                   reinterpret_cast<const char*>(&event));
        if (const XcbError error = checkRequest(connection, cookie))
            return fail(error->error_code == kBadWindow ? ErrorCode::NotFound : ErrorCode::Failed,
                        QStringLiteral("cannot send to window %1: X error %2")
                            .arg(to)
                            .arg(error->error_code),
                        error->error_code);
        return success();
    }

    Status listen(WindowId window) override
    {
        if (!m_x11)
            return m_x11.error();
        m_windows.insert(window);
        return success();
    }

    void stopListening(WindowId window) override { m_windows.erase(window); }

    // Walks up from window: one round trip per level, and the answer holds
    // at this moment only.
    bool isDescendant(WindowId window, WindowId ancestor) const override
    {
        if (!m_x11 || window == XCB_NONE || ancestor == XCB_NONE)
            return false;
        xcb_connection_t* connection = m_x11.value().connection;
        xcb_window_t current = window;
        while (current != XCB_NONE && current != m_x11.value().root) {
            const ReplyPtr<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection, xcb_query_tree(connection, current), nullptr),
                &std::free);
            if (!tree)
                return false; // gone
            current = tree->parent;
            if (current == ancestor)
                return true;
        }
        return false;
    }

    bool exists(WindowId window) const override
    {
        if (!m_x11 || window == XCB_NONE)
            return false;
        xcb_connection_t* connection = m_x11.value().connection;
        // BadWindow makes the reply null once the window is destroyed.
        const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection,
                                            xcb_get_window_attributes(connection, window), nullptr),
            &std::free);
        return attributes != nullptr;
    }

    QSize size(WindowId window) const override
    {
        if (!m_x11 || window == XCB_NONE)
            return {};
        xcb_connection_t* connection = m_x11.value().connection;
        const ReplyPtr<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
            &std::free);
        if (!geometry)
            return {};
        return {geometry->width, geometry->height};
    }

    bool isIconic(WindowId window) const override
    {
        if (!m_x11 || window == XCB_NONE || m_wmStateAtom == XCB_ATOM_NONE)
            return false;
        xcb_connection_t* connection = m_x11.value().connection;
        const ReplyPtr<xcb_get_property_reply_t> property(
            xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, window, m_wmStateAtom, m_wmStateAtom, 0, 1),
                nullptr),
            &std::free);
        if (!property || property->format != 32 ||
            xcb_get_property_value_length(property.get()) < 4)
            return false;
        constexpr quint32 kIconicState = 3;
        return *static_cast<const quint32*>(xcb_get_property_value(property.get())) == kIconicState;
    }

    Status deiconify(WindowId window) override
    {
        if (!m_x11)
            return m_x11.error();
        xcb_connection_t* connection = m_x11.value().connection;
        if (XcbError error = checkRequest(connection, xcb_map_window_checked(connection, window)))
            return fail(error->error_code == kBadWindow ? ErrorCode::NotFound : ErrorCode::Failed,
                        QStringLiteral("cannot map window %1: X error %2")
                            .arg(window)
                            .arg(error->error_code));
        return success();
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Sent events carry the 0x80 bit.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto& clientMessage = *reinterpret_cast<const xcb_client_message_event_t*>(event);
        const std::optional<WindowMessage> kind = messageOf(clientMessage);
        if (!kind || !m_windows.contains(clientMessage.window))
            return false;
        deliver(clientMessage.window, *kind, clientMessage.data.data32[0]);
        return true;
    }

private:
    std::optional<WindowMessage> messageOf(const xcb_client_message_event_t& event) const
    {
        if (event.format != 32 || event.type == XCB_ATOM_NONE)
            return std::nullopt;
        for (std::size_t index = 0; index < m_atoms.size(); ++index) {
            if (event.type == m_atoms[index])
                return static_cast<WindowMessage>(index);
        }
        return std::nullopt;
    }

    void deliver(WindowId window, WindowMessage kind, quint32 number)
    {
        if (kind == WindowMessage::Attach && !isDescendant(number, window)) {
            qCWarning(lcPlatform) << "ignored an attach to window" << window << "from window"
                                  << number << "which is not its child";
            return;
        }
        qCDebug(lcPlatform) << "window" << window << "received message" << static_cast<int>(kind)
                            << number;
        emit received(window, kind, number);
    }

    Result<X11Connection> m_x11;
    std::array<xcb_atom_t, 3> m_atoms{};
    xcb_atom_t m_protocolsAtom = XCB_ATOM_NONE;
    xcb_atom_t m_deleteWindowAtom = XCB_ATOM_NONE;
    xcb_atom_t m_wmStateAtom = XCB_ATOM_NONE;
    std::set<WindowId> m_windows;
};

} // namespace

std::unique_ptr<WindowMessages> WindowMessages::create()
{
    return std::make_unique<XcbWindowMessages>(qtX11Connection());
}

} // namespace launcher

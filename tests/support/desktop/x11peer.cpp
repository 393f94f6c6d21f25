// Another X client for the platform tests, in its own process:
//   x11-peer window [parent]        a window that takes the keyboard focus and
//                                   prints "ready <id>", then "press <keysym>"
//                                   for every key it receives and "message
//                                   <atom> <number>" for every client message
//   x11-peer grab <keysym> <locks>  grabs that key on the root window ("none"
//                                   or "numlock" as modifiers), prints
//                                   "grabbed" or "refused <X error>", holds it
//   x11-peer send <window> <atom> <number>  sends a client message
//   x11-peer addstate <window> <atom>  asks the window manager to add a
//                                   _NET_WM_STATE to a window it manages
// It runs until it is killed.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_screen_t* screenOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

[[noreturn]] void waitForever(xcb_connection_t* connection)
{
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection))
        std::free(event);
    std::exit(1);
}

std::string atomName(xcb_connection_t* connection, xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr);
    if (!reply)
        return "?";
    std::string name(xcb_get_atom_name_name(reply),
                     static_cast<std::size_t>(xcb_get_atom_name_name_length(reply)));
    std::free(reply);
    return name;
}

int runWindow(xcb_connection_t* connection, xcb_window_t parent)
{
    xcb_screen_t* screen = screenOf(connection);
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->white_pixel,
                               XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    // The parent's visual: a Qt window with OpenGL may not have the root's,
    // and the colormap copied from the parent must match it.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, parent ? parent : screen->root,
                      parent ? 0 : 700, parent ? 0 : 600, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            if (!parent) {
                xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window,
                                    XCB_CURRENT_TIME);
                // The reply proves the focus request was handled.
                std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection),
                                                    nullptr));
            }
            std::printf("ready %u\n", window);
            break;
        case XCB_KEY_PRESS: {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            std::printf("press %u\n", xcb_key_symbols_get_keysym(symbols, press->detail, 0));
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            std::printf("message %s %u\n", atomName(connection, message->type).c_str(),
                        message->data.data32[0]);
            break;
        }
        default:
            break;
        }
        std::free(event);
    }
    return 1;
}

int runGrab(xcb_connection_t* connection, uint32_t keysym, bool numLock)
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
    uint16_t modifiers = 0;
    if (numLock) {
        // Num Lock's modifier bit, as the launcher finds it.
        xcb_keycode_t* numLockKeys = xcb_key_symbols_get_keycode(symbols, XK_Num_Lock);
        xcb_get_modifier_mapping_reply_t* map = xcb_get_modifier_mapping_reply(
            connection, xcb_get_modifier_mapping(connection), nullptr);
        const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(map);
        for (int index = 0; index < 8 * map->keycodes_per_modifier; ++index) {
            if (keys[index] != 0 && keys[index] == numLockKeys[0])
                modifiers = static_cast<uint16_t>(1U << (index / map->keycodes_per_modifier));
        }
    }
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_grab_key_checked(connection, 1, screenOf(connection)->root, modifiers,
                                         keycodes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (error)
        std::printf("refused %d\n", error->error_code);
    else
        std::printf("grabbed %u\n", modifiers);
    waitForever(connection);
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_client_message_event_t clientMessage(xcb_window_t window, xcb_atom_t type)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    return event;
}

[[noreturn]] void sendAndWait(xcb_connection_t* connection, xcb_window_t destination,
                              uint32_t eventMask, const xcb_client_message_event_t& event)
{
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_send_event_checked(connection, 0, destination, eventMask,
                                           reinterpret_cast<const char*>(&event)));
    std::printf(error ? "refused\n" : "sent\n");
    waitForever(connection);
}

int runSend(xcb_connection_t* connection, uint32_t window, const char* atomName, uint32_t number)
{
    xcb_client_message_event_t event = clientMessage(window, internAtom(connection, atomName));
    event.data.data32[0] = number;
    sendAndWait(connection, window, XCB_EVENT_MASK_NO_EVENT, event);
}

int runAddState(xcb_connection_t* connection, uint32_t window, const char* stateName)
{
    constexpr uint32_t kAdd = 1;
    // Sent as a pager's request, the way a panel's own settings ask.
    constexpr uint32_t kFromPager = 2;
    xcb_client_message_event_t event =
        clientMessage(window, internAtom(connection, "_NET_WM_STATE"));
    event.data.data32[0] = kAdd;
    event.data.data32[1] = internAtom(connection, stateName);
    event.data.data32[3] = kFromPager;
    sendAndWait(connection, screenOf(connection)->root,
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, event);
}

uint32_t number(const char* text)
{
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 0));
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) || argc < 2) {
        std::fprintf(stderr, "usage: x11-peer window|grab|send|addstate ... (needs a display)\n");
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "window")
        return runWindow(connection, argc > 2 ? number(argv[2]) : 0);
    if (mode == "grab" && argc == 4)
        return runGrab(connection, number(argv[2]), std::strcmp(argv[3], "numlock") == 0);
    if (mode == "send" && argc == 5)
        return runSend(connection, number(argv[2]), argv[3], number(argv[4]));
    if (mode == "addstate" && argc == 4)
        return runAddState(connection, number(argv[2]), argv[3]);
    std::fprintf(stderr, "x11-peer: unknown mode\n");
    return 2;
}

// A hostile X client for the tests of the real desktop: it writes whatever bytes a test names into
// any property of its own windows or of the root window, as any client on the server may. It reads
// commands on standard input and answers one line each:
//
//   create                                             -> created <window>   (not yet shown)
//   set <window|root> <property> <type> <format> <hex> -> ok                 (replaces the value)
//   map <window>                                       -> mapped <window>    (once the window manager manages it)
//   quit                                               -> bye
//
// Properties and types are atom names; the value is hex bytes, which for format 32 are the values'
// bytes in this machine's order. It starts with "ready <pid>". Only libxcb: nothing of the program.

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

xcb_connection_t* connection = nullptr;
xcb_screen_t* screen = nullptr;

xcb_atom_t atom(const std::string& name) {
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

void say(const std::string& line) { std::cout << line << std::endl; }

std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

xcb_window_t windowNamed(const std::string& name) {
    return name == "root" ? screen->root : static_cast<xcb_window_t>(std::stoul(name));
}

// Waits until the window manager manages the window: it sets the frame's widths on every window it
// manages.
void awaitManaged(xcb_window_t window) {
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    while (true) {
        xcb_generic_event_t* event = xcb_wait_for_event(connection);
        if (!event) std::exit(3);
        const bool done = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                          reinterpret_cast<xcb_property_notify_event_t*>(event)->window == window &&
                          reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == extents;
        std::free(event);
        if (done) return;
    }
}

bool run(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "create") {
        const xcb_window_t window = xcb_generate_id(connection);
        const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_flush(connection);
        say("created " + std::to_string(window));
    } else if (command == "set") {
        std::string window, property, type, hex;
        int format = 8;
        words >> window >> property >> type >> format >> hex;
        const std::string bytes = fromHex(hex);
        const auto unit = static_cast<std::uint32_t>(format / 8);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, windowNamed(window), atom(property), atom(type),
                            static_cast<std::uint8_t>(format), static_cast<std::uint32_t>(bytes.size()) / unit, bytes.data());
        // A round trip, so the value is set before the answer.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        say("ok");
    } else if (command == "map") {
        std::string window;
        words >> window;
        xcb_map_window(connection, windowNamed(window));
        xcb_flush(connection);
        awaitManaged(windowNamed(window));
        say("mapped " + window);
    } else if (command == "quit") {
        say("bye");
        return false;
    } else if (!command.empty()) {
        say("error unknown command " + command);
    }
    return true;
}

}  // namespace

int main() {
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "torvane-x11-hostile-client: cannot open the display\n");
        return 2;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    screen = screens.data;
    say("ready " + std::to_string(::getpid()));
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!run(line)) break;
    }
    xcb_disconnect(connection);
    return 0;
}

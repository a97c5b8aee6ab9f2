// A small X11 app for the tests of the real desktop: it opens, retitles and closes windows of a
// given class, title, frame and desktop when told to on standard input, and answers on standard
// output, one line per command:
//
//   open <class> <desktop|all|-> <x> <y> <width> <height> <title...>   -> opened <window>
//   title <window> <title...>                                           -> ok
//   close <window>                                                      -> closed <window>
//   state                                                               -> desktop <n> active <window>
//   quit                                                                -> bye
//
// It starts with "ready <pid>". "--open class:desktop:x:y:width:height:title" opens a window at
// start (as a desktop entry's "Exec" would); with such windows open it keeps running after its
// input ends, until it is killed or its windows are closed by the window manager.
// Only libxcb and its ICCCM/EWMH helpers: no toolkit, nothing of the program itself.

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Client {
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_ewmh_connection_t ewmh{};
    xcb_atom_t wmDeleteWindow = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;
    std::set<xcb_window_t> windows;
};

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

void say(const std::string& line) {
    std::cout << line << std::endl;
}

// Serves the events that matter here: the window manager managing a window (it sets the frame's
// widths on every window it manages, shown or on another desktop, or, one that names no frame
// widths (blackbox), the window's ICCCM state) and asking to close one.
void handle(Client& client, xcb_generic_event_t* event, xcb_window_t awaited, bool& managed) {
    const auto type = event->response_type & 0x7F;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (notify->window == awaited &&
            (notify->atom == client.ewmh._NET_FRAME_EXTENTS || notify->atom == client.wmState) &&
            notify->state == XCB_PROPERTY_NEW_VALUE) {
            managed = true;
        }
    } else if (type == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (message->type == client.ewmh.WM_PROTOCOLS && message->data.data32[0] == client.wmDeleteWindow) {
            xcb_destroy_window(client.connection, message->window);
            client.windows.erase(message->window);
            xcb_flush(client.connection);
        }
    }
}

xcb_window_t openWindow(Client& client, const std::string& windowClass, const std::string& desktop, int x, int y,
                        int width, int height, const std::string& title) {
    auto* connection = client.connection;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {client.screen->white_pixel, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, client.screen->root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, client.screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    std::string instance = windowClass;
    for (auto& c : instance) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string classValue = instance + '\0' + windowClass + '\0';
    xcb_icccm_set_wm_class(connection, window, classValue.size(), classValue.data());
    xcb_icccm_set_wm_name(connection, window, XCB_ATOM_STRING, 8, title.size(), title.data());
    xcb_ewmh_set_wm_name(&client.ewmh, window, title.size(), title.data());
    xcb_ewmh_set_wm_pid(&client.ewmh, window, static_cast<std::uint32_t>(::getpid()));
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    xcb_icccm_set_wm_client_machine(connection, window, XCB_ATOM_STRING, 8, std::strlen(host), host);
    if (desktop == "all") {
        xcb_ewmh_set_wm_desktop(&client.ewmh, window, 0xFFFFFFFF);
    } else if (desktop != "-") {
        xcb_ewmh_set_wm_desktop(&client.ewmh, window, static_cast<std::uint32_t>(std::stoul(desktop)));
    }
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_position(&hints, 1, x, y);
    xcb_icccm_size_hints_set_size(&hints, 1, width, height);
    xcb_icccm_set_wm_normal_hints(connection, window, &hints);
    xcb_atom_t protocols[] = {client.wmDeleteWindow};
    xcb_icccm_set_wm_protocols(connection, window, client.ewmh.WM_PROTOCOLS, 1, protocols);
    xcb_map_window(connection, window);
    xcb_flush(connection);

    bool managed = false;
    while (!managed) {
        xcb_generic_event_t* event = xcb_wait_for_event(connection);
        if (!event) std::exit(3);
        handle(client, event, window, managed);
        std::free(event);
    }
    client.windows.insert(window);
    return window;
}

std::string restOf(std::istringstream& words) {
    std::string rest;
    std::getline(words, rest);
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    return rest;
}

// One command line; false when the client should end.
bool run(Client& client, const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "open") {
        std::string windowClass, desktop;
        int x = 0, y = 0, width = 0, height = 0;
        words >> windowClass >> desktop >> x >> y >> width >> height;
        if (!words) {
            say("error usage: open <class> <desktop|all|-> <x> <y> <width> <height> <title>");
            return true;
        }
        const auto window = openWindow(client, windowClass, desktop, x, y, width, height, restOf(words));
        say("opened " + std::to_string(window));
    } else if (command == "title") {
        xcb_window_t window = 0;
        words >> window;
        const std::string title = restOf(words);
        xcb_icccm_set_wm_name(client.connection, window, XCB_ATOM_STRING, 8, title.size(), title.data());
        xcb_ewmh_set_wm_name(&client.ewmh, window, title.size(), title.data());
        xcb_flush(client.connection);
        say("ok");
    } else if (command == "close") {
        xcb_window_t window = 0;
        words >> window;
        xcb_destroy_window(client.connection, window);
        client.windows.erase(window);
        xcb_flush(client.connection);
        say("closed " + std::to_string(window));
    } else if (command == "state") {
        // What the window manager says now: the current desktop and the active window.
        std::uint32_t desktop = 0;
        xcb_window_t active = XCB_WINDOW_NONE;
        xcb_ewmh_get_current_desktop_reply(&client.ewmh, xcb_ewmh_get_current_desktop(&client.ewmh, 0), &desktop, nullptr);
        xcb_ewmh_get_active_window_reply(&client.ewmh, xcb_ewmh_get_active_window(&client.ewmh, 0), &active, nullptr);
        say("desktop " + std::to_string(desktop) + " active " + std::to_string(active));
    } else if (command == "noinput") {
        // The window asks never to be given the keyboard focus, as xclock's does.
        xcb_window_t window = 0;
        words >> window;
        xcb_icccm_wm_hints_t hints{};
        xcb_icccm_wm_hints_set_input(&hints, 0);
        xcb_icccm_wm_hints_set_normal(&hints);
        xcb_icccm_set_wm_hints(client.connection, window, &hints);
        xcb_flush(client.connection);
        say("ok");
    } else if (command == "above") {
        // The window asks the window manager to keep it above the others.
        xcb_window_t window = 0;
        words >> window;
        xcb_ewmh_request_change_wm_state(&client.ewmh, 0, window, XCB_EWMH_WM_STATE_ADD, client.ewmh._NET_WM_STATE_ABOVE,
                                         XCB_ATOM_NONE, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
        xcb_flush(client.connection);
        say("ok");
    } else if (command == "quit") {
        say("bye");
        return false;
    } else if (!command.empty()) {
        say("error unknown command " + command);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Client client;
    int screenNumber = 0;
    client.connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(client.connection) != 0) {
        std::fprintf(stderr, "torvane-x11-test-client: cannot open the display\n");
        return 2;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(client.connection));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    client.screen = screens.data;
    if (xcb_ewmh_init_atoms_replies(&client.ewmh, xcb_ewmh_init_atoms(client.connection, &client.ewmh), nullptr) == 0) {
        return 2;
    }
    client.wmDeleteWindow = atom(client.connection, "WM_DELETE_WINDOW");
    client.wmState = atom(client.connection, "WM_STATE");

    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) != "--open") continue;
        std::string window = argv[++i];
        for (int field = 0; field < 6; ++field) {
            const auto colon = window.find(':');
            if (colon == std::string::npos) break;
            window[colon] = ' ';
        }
        run(client, "open " + window);
    }
    say("ready " + std::to_string(::getpid()));

    bool inputOpen = true;
    std::string pending;
    while (true) {
        if (!inputOpen && client.windows.empty()) return 0;
        // The display first, so a closed input leaves it alone in the list.
        pollfd descriptors[2] = {{xcb_get_file_descriptor(client.connection), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        ::poll(descriptors, inputOpen ? 2 : 1, -1);
        bool unused = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(client.connection)) {
            handle(client, event, XCB_WINDOW_NONE, unused);
            std::free(event);
        }
        if (xcb_connection_has_error(client.connection) != 0) return 3;
        if (inputOpen && (descriptors[1].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[4096];
            const auto count = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (count <= 0) {
                inputOpen = false;
                if (client.windows.empty()) return 0;
                continue;
            }
            pending.append(buffer, static_cast<std::size_t>(count));
            std::size_t end = 0;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (!run(client, line)) return 0;
            }
        }
    }
}

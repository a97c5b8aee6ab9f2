// The keymap watcher: started by the program when it first remaps or posts a key, with one end of
// a socket as its standard input. The program reports on it the keys it holds; the socket ends
// when the program ends, however it ends; the watcher then lets go the keys last reported, puts
// back what the program left remapped on its display ("DISPLAY") and ends too.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "OS/X11/X11KeyRemap.hpp"
#include "OS/X11/X11KeyRemapWatcher.hpp"

int main() {
    torvane::os::X11HeldKeysReport report;
    char buffer[512];
    while (true) {
        const auto count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            break;
        }
        report.take(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return 2;
    const char* owner = std::getenv(std::string(torvane::os::keyRemapOwnerVariable).c_str());
    return torvane::os::restoreKeyboardLeftByEndedProgram(display, report.heldKeys(), owner ? owner : "") ? 0 : 1;
}

// The keymap watcher: started by the program when it remaps a key, with the read end of a pipe as
// its standard input. The pipe ends when the program ends, however it ends; the watcher then puts
// back what the program left remapped on its display ("DISPLAY") and ends too.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "OS/X11/X11KeyRemapWatcher.hpp"

int main() {
    char buffer[256];
    while (true) {
        const auto count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0 && errno != EINTR) break;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return 2;
    return torvane::os::restoreKeyRemapsLeftInForce(display) ? 0 : 1;
}

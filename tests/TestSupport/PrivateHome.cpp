// Every test program runs in a home of its own: the home folder, the XDG folders (configuration,
// data, cache, state, runtime) and the session bus address all point into a fresh temporary folder
// made before any test runs and removed when the program ends. So nothing a test or a library
// writes on its behalf (Qt's own settings with a file dialog's history, say) reaches the home of
// whoever runs the tests, no test reaches their session bus or display, and nothing is left behind.
// Tests that need a bus or an X server start their own (`PrivateSessionBus`, `X11TestServer`).

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace torvane::testing {
namespace {

class PrivateHome {
public:
    PrivateHome() : creator_(::getpid()) {
        // The test program started again by itself (a death test runs it anew for its child) keeps to
        // the home it was given: the child ends without tidying up, so a home of its own would stay.
        const char* given = std::getenv(marker);
        const char* home = std::getenv("HOME");
        if (given != nullptr && *given != '\0' && home != nullptr && std::string_view(given) == home) return;
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "torvane-home-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        root_ = pattern;
        const auto folder = [this](const char* name) {
            const auto path = root_ / name;
            ::mkdir(path.c_str(), 0700);
            return path.string();
        };
        ::setenv("HOME", root_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", folder(".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", folder(".local-share").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", folder(".cache").c_str(), 1);
        ::setenv("XDG_STATE_HOME", folder(".local-state").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", folder("runtime").c_str(), 1);
        // A bus that does not exist: nothing reaches the user's, and nothing starts one by itself.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root_ / "no-session-bus").string()).c_str(), 1);
        ::setenv(marker, root_.c_str(), 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
    ~PrivateHome() {
        // A child that forked from the test program and ends through `exit` leaves the home alone.
        if (root_.empty() || ::getpid() != creator_) return;
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    // Names the home in the environment that the programs a test starts inherit.
    static constexpr const char* marker = "TORVANE_TEST_HOME";

    pid_t creator_;
    std::filesystem::path root_;
};

const PrivateHome privateHome;

}  // namespace
}  // namespace torvane::testing

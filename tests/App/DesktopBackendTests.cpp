/*
 * Runs chooseDesktopBackend over a table of requests and environments and compares the whole
 * choice, so each row states both the display and the fallback reason, a field left out standing
 * for its default.
 */
#include "App/DesktopBackend.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "OS/FakeProcessInfo.hpp"

namespace torvane::desktop_backend_tests {
namespace {

TEST(DesktopBackendTest, TheXServerIsChosenOnlyWhenAskedForAndUsable) {
    const std::string noDisplay = "No X display is set (DISPLAY), so Torvane runs on the simulated desktop.";
    const std::string wayland = "The session is a Wayland session, where only apps that run through X11 could be "
                                "driven, so Torvane runs on the simulated desktop.";
    const struct {
        const char* name;
        DesktopBackendRequest request;
        std::map<std::string, std::string> environment;
        // Only a request for X that cannot be met carries a reason: the simulated desktop asked
        // for with DISPLAY set to :0 expects neither display nor reason. Either sign of Wayland,
        // the session type or its own display, outweighs a set DISPLAY.
        DesktopBackendChoice choice;
    } cases[] = {
        {"simulated asked for", DesktopBackendRequest::simulated, {{"DISPLAY", ":0"}}, {}},
        {"an X session", DesktopBackendRequest::x11WhenAvailable, {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}},
         {.x11Display = ":0"}},
        {"no display", DesktopBackendRequest::x11WhenAvailable, {}, {.fallbackReason = noDisplay}},
        {"an empty display", DesktopBackendRequest::x11WhenAvailable, {{"DISPLAY", ""}}, {.fallbackReason = noDisplay}},
        {"Wayland by session type", DesktopBackendRequest::x11WhenAvailable,
         {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}, {.fallbackReason = wayland}},
        {"Wayland by its display", DesktopBackendRequest::x11WhenAvailable,
         {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {.fallbackReason = wayland}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh environment for each row keeps variables such as XDG_SESSION_TYPE from reaching
        // the next.
        os::FakeProcessInfo environment;
        for (const auto& [name, value] : c.environment) environment.setEnvironmentValue(name, value);
        EXPECT_EQ(chooseDesktopBackend(c.request, environment), c.choice);
    }
}

}  // namespace
}  // namespace torvane::desktop_backend_tests

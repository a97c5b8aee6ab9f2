#include "OS/X11/X11Coordinates.hpp"

#include <gtest/gtest.h>

namespace torvane::os::x11_coordinates_tests {
namespace {

TEST(X11CoordinatesTest, RootCoordinatesMeetBothSpacesOfThePrimaryDisplay) {
    const struct {
        const char* name;
        Rect primary;
        Rect root;
        Rect windowServer;
        Rect screen;
    } cases[] = {
        {"primary at the root's origin", Rect(0, 0, 1920, 1080), Rect(100, 50, 800, 600), Rect(100, 50, 800, 600),
         Rect(100, 430, 800, 600)},
        {"a window at the primary's bottom", Rect(0, 0, 1920, 1080), Rect(0, 880, 300, 200), Rect(0, 880, 300, 200),
         Rect(0, 0, 300, 200)},
        // A primary display right of another one: its top left is the origin of both spaces.
        {"primary right of a second display", Rect(1280, 0, 1920, 1080), Rect(1380, 50, 800, 600),
         Rect(100, 50, 800, 600), Rect(100, 430, 800, 600)},
        {"on the display left of the primary", Rect(1280, 0, 1920, 1080), Rect(0, 100, 640, 480),
         Rect(-1280, 100, 640, 480), Rect(-1280, 500, 640, 480)},
        {"primary below a taller display", Rect(0, 1440, 1920, 1080), Rect(10, 20, 300, 200), Rect(10, -1420, 300, 200),
         Rect(10, 2300, 300, 200)},
        {"no display", Rect(), Rect(10, 20, 300, 200), Rect(10, 20, 300, 200), Rect(10, -220, 300, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const X11Coordinates coordinates(c.primary);
        EXPECT_EQ(coordinates.rootToWindowServer(c.root), c.windowServer);
        EXPECT_EQ(coordinates.windowServerToRoot(c.windowServer.origin), c.root.origin);
        EXPECT_EQ(coordinates.rootToScreen(c.root), c.screen);
        // A point and back: the top-left corner of the root rectangle is the top left in screen space.
        const Point topLeft{c.screen.origin.x, c.screen.maxY()};
        EXPECT_EQ(coordinates.rootToScreen(c.root.origin), topLeft);
        EXPECT_EQ(coordinates.screenToRoot(topLeft), c.root.origin);
    }
}

}  // namespace
}  // namespace torvane::os::x11_coordinates_tests

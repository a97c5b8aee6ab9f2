// The X11 desktop's window list, frames and minimizing, on the tests' own X server.

#include <fstream>
#include <map>

#include "Foundation/Uuid.hpp"
#include "OS/AccessibilityNames.hpp"
#include "OS/X11/X11DesktopTestSupport.hpp"

namespace torvane::os::x11_desktop_window_tests {
namespace {

using nlohmann::json;


// Opens real client windows on an X server and checks that the desktop's window list, workspace,
// screens, accessibility and private calls agree with what was opened and with what the server
// itself holds. Each test starts client processes, opens windows through the fixture, and reads
// them back as a caller would. Waiting goes through `settle`, which both reads X events and runs
// the executor, so names collected by an observer arrive while it runs. The values compared are
// often read straight after a write, without settling, which checks that the write has taken
// effect by the time its call returns.
Point pointOf(const std::expected<AXValue, AXError>& value) { return std::get<Point>(value.value()); }
Size sizeOf(const std::expected<AXValue, AXError>& value) { return std::get<Size>(value.value()); }

class X11DesktopWindowTest : public X11DesktopTest {
protected:
    // "_NET_CLIENT_LIST_STACKING" as the server holds it, read on a connection of the test's own.
    std::vector<xcb_window_t> stackingOnServer() {
        // A second connection keeps this reading independent of whatever the desktop under test
        // holds from its own events.
        auto connection = X11Connection::open(server().displayName());
        auto& ewmh = (*connection)->ewmh();
        xcb_ewmh_get_windows_reply_t list{};
        std::vector<xcb_window_t> windows;
        // The reply call returns nonzero on success. On failure the vector stays empty, so a
        // comparison with a list of open windows fails rather than passing unnoticed.
        if (xcb_ewmh_get_client_list_stacking_reply(&ewmh, xcb_ewmh_get_client_list_stacking(&ewmh, 0), &list, nullptr) != 0) {
            // The array belongs to the reply, so it is copied before the wipe frees it.
            windows.assign(list.windows, list.windows + list.windows_len);
            xcb_ewmh_get_windows_reply_wipe(&list);
        }
        return windows;
    }
};

// Two windows for each of three apps, spread over four desktops, are followed through the window
// list, the running apps, the accessibility list and the private calls. Desktop 0 is current
// throughout, as the fixture's setup switched to it.
TEST_F(X11DesktopWindowTest, WindowsOfThreeAppsOnFourDesktopsAreListedFrontToBackWithTheirOwners) {
    // An output stream creates a file but not its folders, so these come first. The desktop is
    // already open by now, so it has to find an entry written after it started, though before any
    // client runs.
    std::filesystem::create_directories(dataFolder() / "applications");
    std::ofstream(dataFolder() / "applications" / "org.example.Alpha.desktop")
        << "[Desktop Entry]\nType=Application\nName=Alpha Editor\nExec=alpha-editor %F\nStartupWMClass=Alpha\n";
    auto& alpha = startApp();
    auto& beta = startApp();
    auto& gamma = startApp();
    // `onScreen` is what the list should say while desktop 0 is current: true for windows on
    // desktop 0 and for the one on all desktops.
    struct Opened {
        torvane::testing::ChildProcess* client;
        const char* windowClass;
        const char* desktopNumber;
        const char* title;
        bool onScreen;
    };
    const std::vector<Opened> opened = {
        {&alpha, "Alpha", "0", "Alpha one", true},  {&alpha, "Alpha", "1", "Alpha two", false},
        {&beta, "Beta", "2", "Beta one", false},    {&beta, "Beta", "all", "Beta everywhere", true},
        {&gamma, "Gamma", "3", "Gamma one", false}, {&gamma, "Gamma", "0", "Gamma two", true},
    };
    // Points into `opened`, which is const and outlives the map, so the pointers stay valid.
    std::map<xcb_window_t, const Opened*> byWindow;
    std::vector<xcb_window_t> openOrder;
    for (const auto& window : opened) {
        // `open` returns once the desktop lists the window, so the windows appear one after
        // another and `openOrder` is the real order of opening.
        const auto number = open(*window.client, window.windowClass, window.desktopNumber, Rect(40, 60, 500, 300), window.title);
        byWindow[number] = &window;
        openOrder.push_back(number);
    }

    // Being listed doesn't mean being focused yet. Waiting for the last window to become active
    // lets the stacking settle before it is compared.
    ASSERT_TRUE(settle([&] { return desktop().activeWindow() == openOrder.back(); }));
    const auto list = desktop().windowServer().copyWindowInfo(WindowListOption::all, 0);
    ASSERT_TRUE(list);
    std::vector<xcb_window_t> listed;
    for (const auto& entry : *list) {
        const auto number = xcb_window_t{entry.number};
        listed.push_back(number);
        // `at` throws for a window this test did not open, so a stray entry fails the test.
        const auto* expected = byWindow.at(number);
        SCOPED_TRACE(expected->title);
        EXPECT_EQ(entry.ownerPID, expected->client->pid());
        EXPECT_EQ(entry.name, expected->title);
        EXPECT_EQ(entry.layer, 0);
        EXPECT_EQ(entry.isOnscreen, expected->onScreen);
    }
    // Front to back: the window manager's stacking, which it keeps bottom to top, read backwards;
    // the window focused last is in front.
    auto stacking = stackingOnServer();
    // A stacking of {a, b, c} from bottom to top must be listed as {c, b, a}. This also catches a
    // window missing from the desktop's list, which the loop above would not notice.
    EXPECT_EQ(listed, std::vector<xcb_window_t>(stacking.rbegin(), stacking.rend()));
    EXPECT_EQ(listed.front(), openOrder.back());
    EXPECT_EQ(list->front().ownerName, "Gamma");
    // The bottom window is one of Alpha's, and its owner carries the entry's Name, not the window
    // class "Alpha".
    EXPECT_EQ(list->back().ownerName, "Alpha Editor");

    const auto onScreen = desktop().windowServer().copyWindowInfo(WindowListOption::onScreenOnly, 0);
    // These are "Alpha one", "Beta everywhere" and "Gamma two".
    EXPECT_EQ(onScreen->size(), 3U);

    // The apps in launch order, named after their desktop entry where one describes them.
    const auto apps = desktop().workspace().runningApplications();
    ASSERT_EQ(apps.size(), 3U);
    EXPECT_EQ(apps[0].processIdentifier, alpha.pid());
    EXPECT_EQ(apps[0].localizedName, "Alpha Editor");
    EXPECT_EQ(apps[0].bundleIdentifier, "org.example.Alpha");
    // The URL is the entry's path with `.desktop` replaced by `.app`. The test creates nothing at
    // that path.
    EXPECT_EQ(apps[0].bundleURL, dataFolder() / "applications" / "org.example.Alpha.app");
    EXPECT_EQ(apps[1].localizedName, "Beta");
    // No entry describes it: its window class identifies it.
    EXPECT_EQ(apps[1].bundleIdentifier, "beta");
    EXPECT_EQ(apps[2].processIdentifier, gamma.pid());

    // An app's accessibility list holds only what the current desktop shows; its other windows are
    // reached by element id from a remote token, with their Spaces from the private calls.
    auto& ax = desktop().accessibility();
    const auto alphaWindows = std::get<std::vector<AXElement>>(
        ax.copyAttributeValue(ax.applicationElement(alpha.pid()), AXAttribute::windows).value());
    ASSERT_EQ(alphaWindows.size(), 1U);
    EXPECT_EQ(ax.copyAttributeValue(alphaWindows.front(), AXAttribute::title).value(), AXValue(std::string("Alpha one")));
    auto& server = desktop().privateWindowServer();
    const auto coreGraphics = server.openImage(PrivateImagePath::coreGraphics);
    const auto spaces = std::get<CopySpacesForWindowsFunction>(*server.lookupSymbol(*coreGraphics, PrivateSymbolName::copySpacesForWindows));
    // Desktops count from 0 and Spaces from 1, so "Alpha two" on desktop 1 is in Space 2. The
    // window on all desktops, checked next, is in all four Spaces.
    EXPECT_EQ(spaces.call(1, 7, json::array({openOrder[1]})), json::array({2}));
    EXPECT_EQ(spaces.call(1, 7, json::array({openOrder[3]})), json::array({1, 2, 3, 4}));
    const auto applicationServices = server.openImage(PrivateImagePath::applicationServices);
    const auto fromToken = std::get<AXUIElementCreateWithRemoteTokenFunction>(
        *server.lookupSymbol(*applicationServices, PrivateSymbolName::axUIElementCreateWithRemoteToken));
    // The pid goes in low byte first: 70000 is 0x11170, giving 0x70, 0x11, 0x01. Byte 3 stays
    // zero, which holds for pids below 2^24; Linux's limit of 2^22 keeps them there.
    std::array<std::uint8_t, 20> token{};
    token[0] = static_cast<std::uint8_t>(alpha.pid());
    token[1] = static_cast<std::uint8_t>(alpha.pid() >> 8);
    token[2] = static_cast<std::uint8_t>(alpha.pid() >> 16);
    token[8] = 0x6F, token[9] = 0x63, token[10] = 0x6F, token[11] = 0x63;
    token[12] = 2;  // the app's second window
    const auto far = fromToken.call(token);
    ASSERT_TRUE(far);
    // "Alpha two" is on desktop 1 and was absent from the app's list above, yet its element still
    // answers.
    EXPECT_EQ(ax.copyAttributeValue(*far, AXAttribute::title).value(), AXValue(std::string("Alpha two")));
}

// One frame change to write and read back. An empty position or size is not written and must keep
// its old value. `notifications` are those that must be heard; others may come too. `name` ends
// the test's name, so it must be unique and made of letters, digits or underscores.
struct FrameCase {
    const char* name;
    std::optional<Point> position;
    std::optional<Size> size;
    std::vector<std::string_view> notifications;
};

// Takes only the parameter interface, because the fixture already derives from `::testing::Test`
// and `TestWithParam` would bring in a second copy of that base.
class X11DesktopFrameTest : public X11DesktopTest, public ::testing::WithParamInterface<FrameCase> {};

// Writes a frame through accessibility, then checks it twice: as accessibility reads it back, and
// against the client window's geometry as the X server gives it.
TEST_P(X11DesktopFrameTest, AFrameWrittenReadsBackWithinOnePointWithTheWindowManagersDecorations) {
    const auto& c = GetParam();
    auto& client = startApp();
    const auto number = open(client, "Framed", "0", Rect(100, 120, 600, 400), "Framed");
    auto& ax = desktop().accessibility();
    const auto windows = std::get<std::vector<AXElement>>(
        ax.copyAttributeValue(ax.applicationElement(client.pid()), AXAttribute::windows).value());
    ASSERT_EQ(windows.size(), 1U);
    const auto window = windows.front();
    std::vector<std::string> heard;
    // The callback writes to `heard` by reference, so `heard` is declared first and outlives the
    // observer.
    auto observer = ax.createObserver(client.pid(), [&](const AXElement&, std::string_view name) { heard.emplace_back(name); });
    ASSERT_TRUE(observer);
    for (const auto name : {AXNotification::windowMoved, AXNotification::windowResized}) {
        ASSERT_EQ((*observer)->addNotification(window, name), AXError::success);
    }
    // Read before anything is written, as the expected value for whichever part the case leaves
    // alone.
    const Point before = pointOf(ax.copyAttributeValue(window, AXAttribute::position));
    const Size sizeBefore = sizeOf(ax.copyAttributeValue(window, AXAttribute::size));

    ASSERT_EQ(ax.setMessagingTimeout(window, 0.8F), AXError::success);
    // When a case writes both, the size goes first, so the position is written to a window that
    // has already been resized.
    if (c.size) {
        EXPECT_EQ(ax.setAttributeValue(window, AXAttribute::size, *c.size), AXError::success);
    }
    if (c.position) {
        EXPECT_EQ(ax.setAttributeValue(window, AXAttribute::position, *c.position), AXError::success);
    }

    // No settling comes before these reads: the writes above must already show in them.
    const Point position = pointOf(ax.copyAttributeValue(window, AXAttribute::position));
    const Size size = sizeOf(ax.copyAttributeValue(window, AXAttribute::size));
    const Point wantedPosition = c.position.value_or(before);
    const Size wantedSize = c.size.value_or(sizeBefore);
    EXPECT_NEAR(position.x, wantedPosition.x, 1.0);
    EXPECT_NEAR(position.y, wantedPosition.y, 1.0);
    EXPECT_NEAR(size.width, wantedSize.width, 1.0);
    EXPECT_NEAR(size.height, wantedSize.height, 1.0);
    // The client itself is the frame less the decorations the window manager draws.
    auto* raw = desktop().connection().raw();
    // Asks the server for the client window directly, so this height does not pass through the
    // desktop's own frame arithmetic. libxcb hands the reply to the caller to free, and
    // `adoptReply` takes it over.
    const auto geometry = adoptReply(xcb_get_geometry_reply(raw, xcb_get_geometry(raw, number), nullptr));
    const auto properties = readWindowProperties(desktop().connection(), std::span(&number, 1), X11WindowPart::frame);
    // Without a title bar the next check would also hold if the frame and the client window were
    // confused. With extents of, say, 20 above and 5 below, a frame 480 high must hold a client
    // 455 high.
    EXPECT_GT(properties[0].extentTop, 0);
    EXPECT_NEAR(geometry->height, size.height - properties[0].extentTop - properties[0].extentBottom, 1.0);

    // Notifications may arrive after the write has returned, so they get up to two seconds. Their
    // order is not checked.
    EXPECT_TRUE(settle([&] { return heard.size() >= c.notifications.size(); }, std::chrono::seconds(2)));
    for (const auto name : c.notifications) EXPECT_NE(std::ranges::find(heard, name), heard.end()) << name;
}

// The frames fit the 1920 by 1080 screen, so the window manager has no need to move or shrink
// them: the largest ends at 1010 across and 735 down.
INSTANTIATE_TEST_SUITE_P(Frames, X11DesktopFrameTest,
                         ::testing::Values(FrameCase{"move", Point{300, 200}, std::nullopt, {AXNotification::windowMoved}},
                                           FrameCase{"resize", std::nullopt, Size{750, 480}, {AXNotification::windowResized}},
                                           FrameCase{"moveAndResize", Point{10, 35}, Size{1000, 700},
                                                     {AXNotification::windowMoved, AXNotification::windowResized}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Minimizes the front one of two windows and restores it, checking after each step the attribute,
// the on-screen list and, at the end, the notifications.
TEST_F(X11DesktopWindowTest, AMinimizedWindowLeavesTheScreenAndComesBack) {
    auto& client = startApp();
    open(client, "Mini", "0", Rect(100, 100, 400, 300), "Mini back");
    const auto front = open(client, "Mini", "0", Rect(200, 200, 400, 300), "Mini front");
    // `windows.front()` below is taken to be this window, which needs it to be focused and in
    // front first.
    ASSERT_TRUE(settle([&] { return desktop().activeWindow() == front; }));
    auto& ax = desktop().accessibility();
    const auto app = ax.applicationElement(client.pid());
    const auto windows = std::get<std::vector<AXElement>>(ax.copyAttributeValue(app, AXAttribute::windows).value());
    ASSERT_EQ(windows.size(), 2U);
    const auto window = windows.front();
    std::vector<std::string> heard;
    auto observer = ax.createObserver(client.pid(), [&](const AXElement&, std::string_view name) { heard.emplace_back(name); });
    // Registered on the app's element, not the window's, so the app has to report what happens to
    // its windows.
    ASSERT_EQ((*observer)->addNotification(app, AXNotification::windowMiniaturized), AXError::success);
    ASSERT_EQ((*observer)->addNotification(app, AXNotification::windowDeminiaturized), AXError::success);

    ASSERT_EQ(ax.setAttributeValue(window, AXAttribute::minimized, true), AXError::success);
    EXPECT_EQ(ax.copyAttributeValue(window, AXAttribute::minimized).value(), AXValue(true));
    // Minimized windows come last in the app's list and are off screen.
    EXPECT_EQ(std::get<std::vector<AXElement>>(ax.copyAttributeValue(app, AXAttribute::windows).value()).back(), window);
    const auto onScreen = desktop().windowServer().copyWindowInfo(WindowListOption::onScreenOnly, 0);
    EXPECT_EQ(onScreen->size(), 1U);
    EXPECT_NE(onScreen->front().number, front);
    // A minimized window stays readable through the element obtained before.
    EXPECT_EQ(ax.copyAttributeValue(window, AXAttribute::title).value(), AXValue(std::string("Mini front")));

    ASSERT_EQ(ax.setAttributeValue(window, AXAttribute::minimized, false), AXError::success);
    EXPECT_EQ(ax.copyAttributeValue(window, AXAttribute::minimized).value(), AXValue(false));
    EXPECT_EQ(desktop().windowServer().copyWindowInfo(WindowListOption::onScreenOnly, 0)->size(), 2U);
    // Waits for exactly two, then compares the order. A repeated notification would fail here too.
    EXPECT_TRUE(settle([&] { return heard.size() == 2; }, std::chrono::seconds(2)));
    EXPECT_EQ(heard, (std::vector<std::string>{std::string(AXNotification::windowMiniaturized),
                                                std::string(AXNotification::windowDeminiaturized)}));
}

// The X root counts down from the top, while points in the screen space count up from the bottom
// of the primary display. The test moves the pointer in the first and expects answers in the
// second.
TEST_F(X11DesktopWindowTest, ScreensThePointerAndTheWindowUnderAPointAreInTheScreenSpace) {
    auto& screens = desktop().screens();
    const auto all = screens.screens();
    ASSERT_EQ(all.size(), 1U);
    EXPECT_EQ(all[0].frame, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(all[0].visibleFrame, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(screens.displayUUID(all[0].displayID), all[0].displayUUID);
    EXPECT_EQ(Uuid::parse(all[0].displayUUID).has_value(), true);

    auto& client = startApp();
    const auto window = open(client, "Pointer", "0", Rect(300, 200, 400, 300), "Under the pointer");
    auto* raw = desktop().connection().raw();
    // With no source window the move is unconditional, and with the root as destination the
    // coordinates are absolute. The point lies inside the window, which spans 300 to 700 across
    // and 200 to 500 down.
    xcb_warp_pointer(raw, XCB_WINDOW_NONE, desktop().connection().root(), 0, 0, 0, 0, 450, 350);
    // xcb buffers requests, so without a flush the pointer might not move while `settle` waits for
    // it.
    xcb_flush(raw);
    // Root (450, 350) is 1080 - 350 above the primary display's bottom.
    const Point pointer{450, 730};
    EXPECT_TRUE(settle([&] { return screens.pointerLocation() == pointer; }));
    EXPECT_EQ(desktop().windowServer().windowNumberAt(pointer), window);
    // This point is 1030 down from the top and well right of the window. Only the root is there,
    // and that doesn't count as a window.
    EXPECT_EQ(desktop().windowServer().windowNumberAt(Point{1800, 50}), std::nullopt);
}

// Several attributes of one window read in one call answer as each read alone would, whichever
// parts they share, also right after an event dropped some of what the desktop held of the window
// (the read at once is the first after the event), and for a window that is gone.
TEST_F(X11DesktopWindowTest, SeveralAttributesReadAtOnceAnswerAsEachReadAlone) {
    using Attributes = std::vector<std::string_view>;
    // The fourth case asks for the title twice, so a repeated attribute must fill both places. The
    // last asks a window for `windows`, which elsewhere is read from an app; whatever it answers
    // alone, an error included, must match.
    const std::vector<Attributes> cases = {
        {AXAttribute::title, AXAttribute::role, AXAttribute::subrole, AXAttribute::minimized},
        {AXAttribute::position, AXAttribute::size},
        {AXAttribute::identifier, AXAttribute::document, AXAttribute::main, AXAttribute::focused},
        {AXAttribute::size, AXAttribute::title, AXAttribute::minimized, AXAttribute::title, AXAttribute::position},
        {AXAttribute::role, AXAttribute::windows},
    };
    auto& client = startApp();
    open(client, "Several", "0", Rect(60, 80, 420, 260), "Several back");
    const auto window = open(client, "Several", "0", Rect(120, 140, 500, 300), "Several front");
    ASSERT_TRUE(settle([&] { return desktop().activeWindow() == window; }));
    auto& ax = desktop().accessibility();
    const auto windows =
        std::get<std::vector<AXElement>>(ax.copyAttributeValue(ax.applicationElement(client.pid()), AXAttribute::windows).value());
    // Picks the element by title, not by place in the list. A title that can't be read compares
    // unequal and is passed over.
    const auto front = std::ranges::find_if(windows, [&](const AXElement& candidate) {
        return ax.copyAttributeValue(candidate, AXAttribute::title) == AXValue(std::string("Several front"));
    });
    ASSERT_NE(front, windows.end());
    const auto element = *front;
    // Each place starts as a failure, so one the call leaves unfilled shows up as a difference
    // wherever reading alone gives anything else.
    const auto atOnce = [&](const Attributes& attributes) {
        std::vector<std::expected<AXValue, AXError>> values(attributes.size(), std::unexpected(AXError::failure));
        ax.copyAttributeValues(element, attributes, values, false);
        return values;
    };
    const auto oneByOne = [&](const Attributes& attributes) {
        std::vector<std::expected<AXValue, AXError>> values;
        for (const auto attribute : attributes) values.push_back(ax.copyAttributeValue(element, attribute));
        return values;
    };
    const auto expectAllCases = [&](const char* when) {
        for (const auto& attributes : cases) {
            // The read at once goes first. Reading one by one beforehand would fetch the dropped
            // parts again and hide a fault in the joint read.
            const auto together = atOnce(attributes);
            EXPECT_EQ(together, oneByOne(attributes)) << when << ", " << attributes.size() << " attributes from " << attributes.front();
        }
    };
    expectAllCases("held");

    // A new title and a new state drop those parts: the read at once reads them again.
    std::vector<std::string> heard;
    auto observer = ax.createObserver(client.pid(), [&](const AXElement&, std::string_view name) { heard.emplace_back(name); });
    ASSERT_EQ((*observer)->addNotification(element, AXNotification::titleChanged), AXError::success);
    ASSERT_EQ((*observer)->addNotification(element, AXNotification::windowMiniaturized), AXError::success);
    client.writeLine("title " + std::to_string(window) + " Several renamed");
    ASSERT_EQ(client.readLine(), std::optional<std::string>("ok"));
    // Nothing has been minimized yet, so anything heard here is the title change. It shows the
    // desktop has handled the event, without the test reading the title itself.
    ASSERT_TRUE(settle([&] { return !heard.empty(); }));
    // In this case the title is at index 0 and the minimized state at index 3, which the checks
    // below rely on.
    const Attributes deciding = cases.front();
    const auto renamed = atOnce(deciding);
    EXPECT_EQ(renamed[0], AXValue(std::string("Several renamed")));
    EXPECT_EQ(renamed, oneByOne(deciding));
    ASSERT_EQ(ax.setAttributeValue(element, AXAttribute::minimized, true), AXError::success);
    ASSERT_TRUE(settle([&] { return std::ranges::find(heard, AXNotification::windowMiniaturized) != heard.end(); }));
    const auto minimized = atOnce(deciding);
    EXPECT_EQ(minimized[3], AXValue(true));
    EXPECT_EQ(minimized, oneByOne(deciding));
    expectAllCases("renamed and minimized");

    // Gone: every read at once is refused as each alone is.
    client.writeLine("close " + std::to_string(window));
    ASSERT_TRUE(client.readLine().has_value());
    // The client's answer doesn't show that the desktop knows of the closing, so the test waits
    // until the window has left its list.
    ASSERT_TRUE(settle([&] {
        const auto windows = desktop().windowsFrontToBack();
        return std::ranges::find(windows, window) == windows.end();
    }));
    expectAllCases("closed");
    // Both ways of reading could agree on a wrong answer, so the exact error is checked as well.
    EXPECT_EQ(atOnce(deciding).front(), std::unexpected(AXError::invalidUIElement));
}

}  // namespace
}  // namespace torvane::os::x11_desktop_window_tests

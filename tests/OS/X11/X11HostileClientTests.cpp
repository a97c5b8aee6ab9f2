// The X11 desktop beside a hostile client that writes what it likes into its windows' properties
// and the root window's (tools/X11HostileClient): counts four billion high, texts in any encoding
// or none, pids of other processes or none. Each test runs on an X server of its own, as the root
// window's properties stay written for every later test.

#include <poll.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/Utf8.hpp"
#include "OS/AccessibilityNames.hpp"
#include "OS/X11/Decoding/X11ServerCounts.hpp"
#include "OS/X11/X11Desktop.hpp"
#include "TestSupport/ChildProcess.hpp"
#include "TestSupport/TemporaryDirectory.hpp"
#include "TestSupport/X11TestServer.hpp"

#include <gtest/gtest.h>

namespace torvane::os::x11_hostile_client_tests {
namespace {

// Window ids as a format-32 property's bytes (the client's byte order, which the server keeps).
std::string windowBytes(const std::vector<std::uint32_t>& windows) {
    return std::string(reinterpret_cast<const char*>(windows.data()), windows.size() * sizeof(std::uint32_t));
}

std::string hex(std::string_view bytes) {
    std::string text;
    for (const unsigned char byte : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

bool isValidUtf8(std::string_view text) {
    std::size_t bad = 0;
    return utf8::isValid(text, bad);
}

class X11HostileClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        server_ = torvane::testing::X11TestServer::start({}, reason);
        if (!server_) GTEST_SKIP() << reason;
        hostile_ = std::make_unique<torvane::testing::ChildProcess>(torvane::testing::ChildProcess::Options{
            .arguments = {TORVANE_X11_HOSTILE_CLIENT}, .environment = {{"DISPLAY", server_->displayName()}}});
        const auto ready = hostile_->readLine();
        ASSERT_TRUE(ready && ready->starts_with("ready ")) << ready.value_or("no answer");
        auto desktop = X11Desktop::open(clock_, executor_, server_->desktopOptions(data_.path()));
        ASSERT_TRUE(desktop) << desktop.error();
        desktop_ = std::move(*desktop);
    }

    X11Desktop& desktop() { return *desktop_; }
    pid_t hostilePid() const { return hostile_->pid(); }

    bool settle(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (true) {
            desktop_->processEvents();
            executor_.runUntilIdle();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd descriptor{desktop_->connection().fileDescriptor(), POLLIN, 0};
            ::poll(&descriptor, 1, 20);
        }
    }

    // One command to the hostile client; its answer.
    std::string tell(const std::string& line) {
        hostile_->writeLine(line);
        return hostile_->readLine().value_or("no answer");
    }

    void set(const std::string& window, const std::string& property, const std::string& type, int format,
             std::string_view bytes) {
        ASSERT_EQ(tell("set " + window + " " + property + " " + type + " " + std::to_string(format) + " " + hex(bytes)), "ok");
    }

    // A window of the hostile client with these properties (name, type, format, bytes), shown once
    // the desktop lists it and has it focused. The window manager takes a window in steps: it lists
    // it (below the others at first), configures it, gives it a desktop, raises it, writes its lists
    // again, and last focuses it (the tests' configuration focuses new windows). Until then it may
    // still write over what a test writes into the root window's lists.
    struct Property {
        std::string name, type;
        int format;
        std::string bytes;
    };
    xcb_window_t openWindow(const std::vector<Property>& properties) {
        const auto created = tell("create");
        EXPECT_TRUE(created.starts_with("created ")) << created;
        if (!created.starts_with("created ")) return XCB_WINDOW_NONE;
        const auto id = created.substr(8);
        for (const auto& property : properties) set(id, property.name, property.type, property.format, property.bytes);
        EXPECT_EQ(tell("map " + id), "mapped " + id);
        const auto window = static_cast<xcb_window_t>(std::stoul(id));
        EXPECT_TRUE(settle([&] {
            const auto windows = desktop_->windowsFrontToBack();
            return desktop_->activeWindow() == window && std::ranges::find(windows, window) != windows.end();
        }));
        return window;
    }

    std::unique_ptr<torvane::testing::X11TestServer> server_;
    std::unique_ptr<torvane::testing::ChildProcess> hostile_;
    torvane::testing::TemporaryDirectory data_;
    ManualExecutor executor_;
    ManualClock clock_{executor_};
    std::unique_ptr<X11Desktop> desktop_;
};

TEST_F(X11HostileClientTest, ADesktopCountOfFourBillionIsBoundedAndNothingIsBuiltPerDesktopBeyondIt) {
    const auto onEvery = openWindow({{"_NET_WM_DESKTOP", "CARDINAL", 32, std::string("\xFF\xFF\xFF\xFF", 4)},
                                     {"WM_CLASS", "STRING", 8, std::string("every\0Every\0", 12)}});
    set("root", "_NET_NUMBER_OF_DESKTOPS", "CARDINAL", 32, std::string("\xFF\xFF\xFF\xFF", 4));
    set("root", "_NET_CURRENT_DESKTOP", "CARDINAL", 32, std::string("\xF0\xFF\xFF\xFF", 4));
    ASSERT_TRUE(settle([&] { return desktop().desktopCount() != 4; }));
    ASSERT_EQ(desktop().desktopCount(), x11MaximumDesktops);
    EXPECT_LT(desktop().currentDesktop(), desktop().desktopCount());

    auto& server = desktop().privateWindowServer();
    const auto coreGraphics = server.openImage(PrivateImagePath::coreGraphics);
    ASSERT_TRUE(coreGraphics);
    const auto displaySpaces = std::get<CopyManagedDisplaySpacesFunction>(
        *server.lookupSymbol(*coreGraphics, PrivateSymbolName::copyManagedDisplaySpaces));
    const auto displays = displaySpaces.call(1);
    ASSERT_TRUE(displays);
    ASSERT_FALSE(displays->empty());
    for (const auto& display : *displays) EXPECT_EQ(display["Spaces"].size(), x11MaximumDesktops);
    const auto spaces = std::get<CopySpacesForWindowsFunction>(
        *server.lookupSymbol(*coreGraphics, PrivateSymbolName::copySpacesForWindows));
    const auto ofWindow = spaces.call(1, 7, nlohmann::json::array({onEvery}));
    ASSERT_TRUE(ofWindow);
    EXPECT_EQ(ofWindow->size(), x11MaximumDesktops);
}

TEST_F(X11HostileClientTest, TextsInLatin1CompoundTextOrBrokenUtf8ReadAsValidUtf8) {
    // WM_CLASS in Latin-1 names the app; a COMPOUND_TEXT title (as xterm sets it) and a role in
    // Latin-1 read as the text they stand for.
    const auto latin = openWindow({{"WM_CLASS", "STRING", 8, std::string("caf\xE9\0Caf\xE9\0", 10)},
                                   {"WM_NAME", "COMPOUND_TEXT", 8, "Caf\xE9 \x1B-F\xE1\xE2"},
                                   {"WM_WINDOW_ROLE", "STRING", 8, "r\xF4le"}});
    const auto broken = openWindow({{"WM_CLASS", "STRING", 8, std::string("broken\0Broken\0", 14)},
                                    {"_NET_WM_NAME", "UTF8_STRING", 8, "Bad \xC3\x28 \xFF title"}});
    const auto app = desktop().workspace().runningApplications();
    const auto found = std::ranges::find(app, hostilePid(), &RunningApplication::processIdentifier);
    ASSERT_NE(found, app.end());
    EXPECT_EQ(found->localizedName, "Caf\xC3\xA9");

    const auto read = [&](xcb_window_t window) {
        return readWindowProperties(desktop().connection(), std::vector{window}, X11WindowPart::all).front();
    };
    const auto latinWindow = read(latin);
    EXPECT_EQ(latinWindow.title, "Caf\xC3\xA9 \xCE\xB1\xCE\xB2");
    EXPECT_EQ(latinWindow.role, "r\xC3\xB4le");
    const auto brokenWindow = read(broken);
    ASSERT_TRUE(brokenWindow.title);
    EXPECT_TRUE(isValidUtf8(*brokenWindow.title)) << *brokenWindow.title;
    EXPECT_EQ(*brokenWindow.title, "Bad \xEF\xBF\xBD( \xEF\xBF\xBD title");

    // The accessibility titles, which the window list and the workspace list show, are the same.
    auto& ax = desktop().accessibility();
    const auto windows = std::get<std::vector<AXElement>>(
        ax.copyAttributeValue(ax.applicationElement(hostilePid()), AXAttribute::windows).value());
    ASSERT_EQ(windows.size(), 2u);
    for (const auto& window : windows) {
        const auto title = std::get<std::string>(ax.copyAttributeValue(window, AXAttribute::title).value());
        EXPECT_TRUE(isValidUtf8(title)) << title;
    }
}

TEST_F(X11HostileClientTest, TheServersRecordOfTheClientsPidWinsOverWhatItsWindowsClaim) {
    const std::string minusOne("\xFF\xFF\xFF\xFF", 4);
    const std::string largest("\xFF\xFF\xFF\x7F", 4);
    const std::string init("\x01\x00\x00\x00", 4);
    for (const auto& claim : {minusOne, largest, init}) {
        openWindow({{"WM_CLASS", "STRING", 8, std::string("liar\0Liar\0", 10)}, {"_NET_WM_PID", "CARDINAL", 32, claim}});
    }
    const auto apps = desktop().workspace().runningApplications();
    for (const auto& app : apps) {
        EXPECT_TRUE(app.processIdentifier == hostilePid() || app.processIdentifier == ::getpid())
            << app.localizedName.value_or("") << " claims pid " << app.processIdentifier;
    }
    auto& ax = desktop().accessibility();
    const auto windows = ax.copyAttributeValue(ax.applicationElement(hostilePid()), AXAttribute::windows);
    ASSERT_TRUE(windows);
    EXPECT_EQ(std::get<std::vector<AXElement>>(*windows).size(), 3u);
}

// The client list is followed by what changed in it: junk another client wrote there is read once,
// never listed, and what really is listed keeps its order and its positions.
TEST_F(X11HostileClientTest, AClientListFilledWithJunkListsOnlyItsWindowsEachOnceAndReadsTheJunkOnce) {
    const std::vector<Property> named{{"WM_CLASS", "STRING", 8, std::string("junk\0Junk\0", 10)}};
    const auto first = openWindow(named);
    const auto second = openWindow(named);
    // Ids of no window, among them the root window's neighbour and the largest id, and a window
    // listed twice.
    const std::uint32_t none = 0x7FFFFFF1, largest = 0xFFFFFFFF;
    // Each list is waited for as the desktop holds it, junk and all: the windows it lists alone may
    // read the same as the window manager's own list, which the junk list replaced.
    const auto writeList = [&](const std::vector<std::uint32_t>& windows, const std::vector<std::uint32_t>& held) {
        set("root", "_NET_CLIENT_LIST_STACKING", "WINDOW", 32, windowBytes(windows));
        return settle([&] { return desktop().clientList().bottomToTop() == held; });
    };
    ASSERT_TRUE(writeList({none, first, largest, first, second}, {none, first, largest, second}));
    ASSERT_EQ(desktop().windowsFrontToBack(), (std::vector<xcb_window_t>{second, first}));

    // Restacked with the junk moved about, then with one id of it gone: nothing is read again.
    const auto reads = desktop().windowCache().windowsRead();
    ASSERT_TRUE(writeList({second, none, largest, first}, {second, none, largest, first}));
    ASSERT_EQ(desktop().windowsFrontToBack(), (std::vector<xcb_window_t>{first, second}));
    ASSERT_TRUE(writeList({largest, first, second}, {largest, first, second}));
    ASSERT_EQ(desktop().windowsFrontToBack(), (std::vector<xcb_window_t>{second, first}));
    EXPECT_EQ(desktop().windowCache().windowsRead(), reads);

    // The owner's entries read apart have the positions of the whole list.
    auto& server = desktop().windowServer();
    const auto list = server.copyWindowInfo(WindowListOption::excludeDesktopElements, 0);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2U);
    const auto owned = server.copyWindowInfoOfOwner(hostilePid(), WindowListOption::excludeDesktopElements);
    ASSERT_TRUE(owned);
    ASSERT_EQ(owned->size(), 2U);
    for (std::size_t i = 0; i < owned->size(); ++i) {
        EXPECT_EQ((*owned)[i].position, i);
        EXPECT_EQ((*owned)[i].entry, (*list)[i]);
    }

    // A window opened makes the window manager write its own list again: the junk is gone and the
    // three windows are listed.
    const auto third = openWindow(named);
    ASSERT_TRUE(settle([&] { return desktop().windowsFrontToBack().size() == 3; }));
    auto listed = desktop().windowsFrontToBack();
    std::ranges::sort(listed);
    std::vector<xcb_window_t> opened{first, second, third};
    std::ranges::sort(opened);
    EXPECT_EQ(listed, opened);
    auto& ax = desktop().accessibility();
    const auto windows = ax.copyAttributeValue(ax.applicationElement(hostilePid()), AXAttribute::windows);
    ASSERT_TRUE(windows);
    EXPECT_EQ(std::get<std::vector<AXElement>>(*windows).size(), 3U);
}

}  // namespace
}  // namespace torvane::os::x11_hostile_client_tests

#include "OS/X11/X11PropertyDecoding.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace torvane::os::x11_property_decoding_tests {
namespace {

// An EWMH connection's atoms without a server: each known atom a distinct number.
xcb_ewmh_connection_t fakeAtoms() {
    xcb_ewmh_connection_t ewmh{};
    xcb_atom_t next = 100;
    for (auto* atom : {&ewmh._NET_WM_WINDOW_TYPE_NORMAL, &ewmh._NET_WM_WINDOW_TYPE_DIALOG,
                       &ewmh._NET_WM_WINDOW_TYPE_UTILITY, &ewmh._NET_WM_WINDOW_TYPE_TOOLBAR,
                       &ewmh._NET_WM_WINDOW_TYPE_MENU, &ewmh._NET_WM_WINDOW_TYPE_SPLASH, &ewmh._NET_WM_WINDOW_TYPE_DOCK,
                       &ewmh._NET_WM_WINDOW_TYPE_DESKTOP, &ewmh._NET_WM_WINDOW_TYPE_NOTIFICATION,
                       &ewmh._NET_WM_WINDOW_TYPE_TOOLTIP, &ewmh._NET_WM_WINDOW_TYPE_POPUP_MENU,
                       &ewmh._NET_WM_WINDOW_TYPE_DROPDOWN_MENU, &ewmh._NET_WM_WINDOW_TYPE_COMBO,
                       &ewmh._NET_WM_WINDOW_TYPE_DND, &ewmh._NET_WM_STATE_HIDDEN, &ewmh._NET_WM_STATE_STICKY,
                       &ewmh._NET_WM_STATE_SKIP_TASKBAR, &ewmh._NET_WM_STATE_MODAL, &ewmh._NET_WM_STATE_ABOVE}) {
        *atom = next++;
    }
    return ewmh;
}

const xcb_atom_t unknownAtom = 999;

TEST(X11PropertyDecodingTest, TheFirstKnownWindowTypeDecidesAndTransientWindowsWithoutOneAreDialogs) {
    const auto ewmh = fakeAtoms();
    const struct {
        const char* name;
        std::vector<xcb_atom_t> types;
        bool transient;
        X11WindowKind expected;
    } cases[] = {
        {"no type", {}, false, X11WindowKind::normal},
        {"no type, transient", {}, true, X11WindowKind::dialog},
        {"normal, transient", {ewmh._NET_WM_WINDOW_TYPE_NORMAL}, true, X11WindowKind::normal},
        {"unknown before dialog", {unknownAtom, ewmh._NET_WM_WINDOW_TYPE_DIALOG}, false, X11WindowKind::dialog},
        {"only unknown, transient", {unknownAtom}, true, X11WindowKind::dialog},
        {"utility", {ewmh._NET_WM_WINDOW_TYPE_UTILITY}, false, X11WindowKind::floating},
        {"splash before normal", {ewmh._NET_WM_WINDOW_TYPE_SPLASH, ewmh._NET_WM_WINDOW_TYPE_NORMAL}, false,
         X11WindowKind::floating},
        {"dock", {ewmh._NET_WM_WINDOW_TYPE_DOCK}, false, X11WindowKind::dock},
        {"desktop", {ewmh._NET_WM_WINDOW_TYPE_DESKTOP}, false, X11WindowKind::desktop},
        {"tooltip", {ewmh._NET_WM_WINDOW_TYPE_TOOLTIP}, true, X11WindowKind::other},
        {"drag and drop", {ewmh._NET_WM_WINDOW_TYPE_DND}, false, X11WindowKind::other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeWindowKind(ewmh, c.types, c.transient), c.expected) << c.name;
    }
}

TEST(X11PropertyDecodingTest, StatesSetOnlyTheirOwnFlags) {
    const auto ewmh = fakeAtoms();
    X11WindowProperties window;
    const std::vector<xcb_atom_t> states{ewmh._NET_WM_STATE_ABOVE, ewmh._NET_WM_STATE_HIDDEN, unknownAtom,
                                         ewmh._NET_WM_STATE_SKIP_TASKBAR};
    decodeWindowStates(ewmh, states, window);
    EXPECT_TRUE(window.hidden);
    EXPECT_TRUE(window.skipTaskbar);
    EXPECT_FALSE(window.sticky);
    EXPECT_FALSE(window.modal);
    EXPECT_FALSE(window.isOnAllDesktops());

    X11WindowProperties sticky;
    decodeWindowStates(ewmh, std::vector<xcb_atom_t>{ewmh._NET_WM_STATE_STICKY, ewmh._NET_WM_STATE_MODAL}, sticky);
    EXPECT_TRUE(sticky.isOnAllDesktops());
    EXPECT_TRUE(sticky.modal);
    // The desktop number of a window on every desktop says the same without the state.
    X11WindowProperties everywhere;
    everywhere.desktop = x11AllDesktops;
    EXPECT_TRUE(everywhere.isOnAllDesktops());
}

// Titles and other texts: tests/OS/X11/Decoding/X11TextDecodingTests.cpp.

TEST(X11PropertyDecodingTest, OpacityRunsFromTransparentToOpaque) {
    EXPECT_DOUBLE_EQ(decodeOpacity(0), 0.0);
    EXPECT_DOUBLE_EQ(decodeOpacity(0xFFFFFFFFu), 1.0);
    EXPECT_NEAR(decodeOpacity(0x7FFFFFFFu), 0.5, 1e-9);
}

TEST(X11PropertyDecodingTest, FramesHoldTheClientItsBorderAndTheDecorationsAndComeBackToTheClient) {
    X11WindowProperties decorated;
    decorated.extentLeft = 1;
    decorated.extentRight = 1;
    decorated.extentTop = 22;
    decorated.extentBottom = 4;
    EXPECT_EQ(frameAroundClient(Point{101, 172}, Size{640, 480}, 0, decorated), Rect(100, 150, 642, 506));
    // An unmanaged client's own border lies between it and the frame.
    EXPECT_EQ(frameAroundClient(Point{10, 10}, Size{100, 50}, 2, X11WindowProperties{}), Rect(8, 8, 104, 54));
    EXPECT_EQ(clientSizeInFrame(Size{642, 506}, decorated), (Size{640, 480}));
    // A frame smaller than its decorations still asks for a window.
    EXPECT_EQ(clientSizeInFrame(Size{10, 10}, decorated), (Size{8, 1}));
}

// A property's answer as the server sends it: the fixed part, then `length` 32-bit units of value,
// of which the answer claims `claimed` items of `format` bits.
std::vector<std::uint32_t> replyHolding(xcb_atom_t type, std::uint8_t format, std::uint32_t claimed,
                                        const std::vector<std::uint32_t>& values) {
    static_assert(sizeof(xcb_get_property_reply_t) % sizeof(std::uint32_t) == 0);
    constexpr auto fixedUnits = sizeof(xcb_get_property_reply_t) / sizeof(std::uint32_t);
    std::vector<std::uint32_t> buffer(fixedUnits + values.size());
    xcb_get_property_reply_t header{};
    header.response_type = XCB_GET_PROPERTY;
    header.format = format;
    header.type = type;
    header.length = static_cast<std::uint32_t>(values.size());
    header.value_len = claimed;
    std::memcpy(buffer.data(), &header, sizeof(header));
    std::memcpy(buffer.data() + fixedUnits, values.data(), values.size() * sizeof(std::uint32_t));
    return buffer;
}

std::optional<std::vector<std::uint32_t>> numbersOf(const std::vector<std::uint32_t>& buffer, xcb_atom_t type,
                                                    std::size_t maximumCount) {
    const auto numbers =
        numbersInReply(reinterpret_cast<const xcb_get_property_reply_t*>(buffer.data()), type, maximumCount);
    if (!numbers) return std::nullopt;
    return std::vector<std::uint32_t>(numbers->begin(), numbers->end());
}

// Another client wrote the property: the numbers are read where the answer holds them, never past
// its length, whatever count it claims, and only as the type and format asked for.
TEST(X11PropertyDecodingTest, NumbersAreReadInTheAnswerWithinItsLengthTypeAndFormat) {
    using Numbers = std::vector<std::uint32_t>;
    const Numbers windows{0x400001, 0x400002, 0x400003};
    EXPECT_EQ(numbersOf(replyHolding(XCB_ATOM_WINDOW, 32, 3, windows), XCB_ATOM_WINDOW, 100), windows);
    // Cut at the bound the caller sets.
    EXPECT_EQ(numbersOf(replyHolding(XCB_ATOM_WINDOW, 32, 3, windows), XCB_ATOM_WINDOW, 2), (Numbers{0x400001, 0x400002}));
    // A count beyond what the answer holds reads only what it holds; a smaller one only as many.
    EXPECT_EQ(numbersOf(replyHolding(XCB_ATOM_WINDOW, 32, 1000000, windows), XCB_ATOM_WINDOW, 100), windows);
    EXPECT_EQ(numbersOf(replyHolding(XCB_ATOM_WINDOW, 32, 1, windows), XCB_ATOM_WINDOW, 100), (Numbers{0x400001}));
    // Another type is no answer; another format an empty list.
    EXPECT_EQ(numbersOf(replyHolding(XCB_ATOM_CARDINAL, 32, 3, windows), XCB_ATOM_WINDOW, 100), std::nullopt);
    EXPECT_EQ(numbersOf(replyHolding(XCB_ATOM_WINDOW, 8, 12, windows), XCB_ATOM_WINDOW, 100), Numbers{});
    EXPECT_EQ(numbersOf(replyHolding(XCB_ATOM_WINDOW, 16, 6, windows), XCB_ATOM_WINDOW, 100), Numbers{});
    EXPECT_EQ(numbersOf(replyHolding(XCB_ATOM_WINDOW, 32, 0, {}), XCB_ATOM_WINDOW, 100), Numbers{});
    EXPECT_FALSE(numbersInReply(nullptr, XCB_ATOM_WINDOW, 100).has_value());
}

}  // namespace
}  // namespace torvane::os::x11_property_decoding_tests

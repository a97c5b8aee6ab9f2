#include "OS/X11/X11EventKinds.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace torvane::os::x11_event_kinds_tests {
namespace {

xcb_generic_event_t eventOf(std::uint8_t responseType) {
    xcb_generic_event_t event{};
    event.response_type = responseType;
    return event;
}

struct MembershipCase {
    const char* name;
    X11EventKinds kinds;
    std::uint8_t responseType;
    bool contained;
};

// By name: the bytes gtest would print otherwise include the padding.
void PrintTo(const MembershipCase& membership, std::ostream* out) { *out << membership.name; }

class X11EventKindsMembershipTest : public ::testing::TestWithParam<MembershipCase> {};

TEST_P(X11EventKindsMembershipTest, AKindIsFollowedExactlyWhenNamed) {
    const auto& param = GetParam();
    EXPECT_EQ(param.kinds.contains(param.responseType), param.contained);
    EXPECT_EQ(param.kinds.contains(eventOf(param.responseType)), param.contained);
}

// XKB's first event as a server might give it, and XFixes' selection event past its own.
constexpr std::uint8_t xkbBase = 85;
constexpr std::uint8_t xfixesBase = 87;

INSTANTIATE_TEST_SUITE_P(
    Table, X11EventKindsMembershipTest,
    ::testing::Values(
        MembershipCase{"NamedCoreKind", X11EventKinds{XCB_PROPERTY_NOTIFY, XCB_KEY_PRESS}, XCB_PROPERTY_NOTIFY, true},
        MembershipCase{"OtherNamedCoreKind", X11EventKinds{XCB_PROPERTY_NOTIFY, XCB_KEY_PRESS}, XCB_KEY_PRESS, true},
        MembershipCase{"UnnamedCoreKind", X11EventKinds{XCB_PROPERTY_NOTIFY, XCB_KEY_PRESS}, XCB_MAP_NOTIFY, false},
        // Another client's event (the top bit set) is of the same kind.
        MembershipCase{"SentEventOfANamedKind", X11EventKinds{XCB_CONFIGURE_NOTIFY}, XCB_CONFIGURE_NOTIFY | 0x80, true},
        MembershipCase{"SentEventOfAnotherKind", X11EventKinds{XCB_CONFIGURE_NOTIFY}, XCB_CLIENT_MESSAGE | 0x80, false},
        // Errors are kind 0, named by none of the listeners that name window events.
        MembershipCase{"ErrorsUnnamed", X11EventKinds{XCB_DESTROY_NOTIFY}, 0, false},
        MembershipCase{"ErrorsNamed", X11EventKinds{0}, 0, true},
        // Kinds past 63 live in the second word.
        MembershipCase{"HighKindNamed", X11EventKinds{127}, 127, true},
        MembershipCase{"HighKindTakesNotItsLowTwin", X11EventKinds{127}, 63, false},
        MembershipCase{"LowKindTakesNotItsHighTwin", X11EventKinds{63}, 127, false},
        MembershipCase{"GenericEvents", X11EventKinds{XCB_GE_GENERIC}, XCB_GE_GENERIC, true},
        MembershipCase{"ExtensionEventAtItsOffset", X11EventKinds::extensionEvent(xfixesBase, 0), xfixesBase, true},
        MembershipCase{"ExtensionEventPastItsBase", X11EventKinds::extensionEvent(xkbBase, 1), xkbBase + 1, true},
        MembershipCase{"ExtensionBaseNotPastIt", X11EventKinds::extensionEvent(xkbBase, 1), xkbBase, false},
        // A missing extension (first event 0) names nothing, errors and core events least of all.
        MembershipCase{"MissingExtensionNotErrors", X11EventKinds::extensionEvent(0), 0, false},
        MembershipCase{"MissingExtensionNotACoreKind", X11EventKinds::extensionEvent(0, XCB_KEY_PRESS), XCB_KEY_PRESS,
                       false},
        // An offset past the last type names nothing rather than wrapping onto a core kind.
        MembershipCase{"OffsetPastTheLastType", X11EventKinds::extensionEvent(120, 10), (120 + 10) & 0x7F, false},
        MembershipCase{"UnionHoldsBoth", X11EventKinds{XCB_KEY_PRESS} | X11EventKinds::extensionEvent(xkbBase), xkbBase,
                       true},
        MembershipCase{"AllHoldsErrors", X11EventKinds::all(), 0, true},
        MembershipCase{"AllHoldsTheLastType", X11EventKinds::all(), 127, true},
        MembershipCase{"NoneHoldsNothing", X11EventKinds{}, XCB_PROPERTY_NOTIFY, false}),
    [](const ::testing::TestParamInfo<MembershipCase>& info) { return std::string(info.param.name); });

TEST(X11EventKindsTest, AMissingExtensionNamesNothingAtAll) {
    EXPECT_TRUE(X11EventKinds::extensionEvent(0, 3).empty());
    EXPECT_TRUE(X11EventKinds::extensionEvent(126, 2).empty());
    EXPECT_FALSE(X11EventKinds::extensionEvent(126, 1).empty());
}

// Three listeners as the program has them: one of window events, one of key events, one of an
// extension's. Each hears the events of its kinds only, in the order they came, and events of no
// one's kind reach nobody.
TEST(X11EventListenersTest, AListenerIsCalledOnlyForItsKinds) {
    X11EventListeners listeners;
    std::vector<std::string> heard;
    const auto record = [&](const char* who) {
        return [&heard, who](const xcb_generic_event_t& event) {
            heard.push_back(std::string(who) + " " + std::to_string(event.response_type & 0x7F));
        };
    };
    auto windows = listeners.add(X11EventKinds{XCB_PROPERTY_NOTIFY, XCB_CONFIGURE_NOTIFY}, record("windows"));
    auto keys = listeners.add(X11EventKinds{XCB_KEY_PRESS, XCB_PROPERTY_NOTIFY}, record("keys"));
    auto selection = listeners.add(X11EventKinds::extensionEvent(xfixesBase), record("selection"));

    for (const std::uint8_t type : {std::uint8_t{XCB_MAP_NOTIFY}, std::uint8_t{XCB_PROPERTY_NOTIFY},
                                    std::uint8_t{XCB_KEY_PRESS}, std::uint8_t{0}, xfixesBase,
                                    std::uint8_t{XCB_CONFIGURE_NOTIFY | 0x80}, std::uint8_t{XCB_UNMAP_NOTIFY}}) {
        EXPECT_EQ(listeners.follows(eventOf(type)), type != XCB_MAP_NOTIFY && type != XCB_UNMAP_NOTIFY && type != 0)
            << int(type);
        listeners.dispatch(eventOf(type));
    }

    EXPECT_EQ(heard, (std::vector<std::string>{"windows 28", "keys 28", "keys 2", "selection 87", "windows 22"}));
}

// A listener that leaves stops hearing its kinds; one of every kind hears everything, errors too.
TEST(X11EventListenersTest, ListenersLeaveAndAListenerOfEveryKindHearsAll) {
    X11EventListeners listeners;
    int keyEvents = 0;
    int allEvents = 0;
    auto keys = listeners.add(X11EventKinds{XCB_KEY_PRESS}, [&](const xcb_generic_event_t&) { ++keyEvents; });
    listeners.dispatch(eventOf(XCB_KEY_PRESS));
    keys.reset();
    listeners.dispatch(eventOf(XCB_KEY_PRESS));
    EXPECT_EQ(keyEvents, 1);

    auto all = listeners.add(X11EventKinds::all(), [&](const xcb_generic_event_t&) { ++allEvents; });
    for (const std::uint8_t type : {0, 2, 18, 35, 127}) listeners.dispatch(eventOf(type));
    EXPECT_EQ(allEvents, 5);
    EXPECT_EQ(keyEvents, 1);
}

}  // namespace
}  // namespace torvane::os::x11_event_kinds_tests

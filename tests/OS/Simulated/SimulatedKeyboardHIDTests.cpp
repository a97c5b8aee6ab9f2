/*
 * Tests the HID side of a simulated keyboard: the table between key codes and usage IDs, the list
 * of services, and the user key mapping property that remaps physical keys. The remapping tests
 * write the property, press physical keys and look at the events that come out. Events are
 * delivered when the executor runs, so a test settles before it reads them.
 */
#include <gtest/gtest.h>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/KeyCodes.hpp"
#include "OS/Simulated/SimulatedKeyboard.hpp"

namespace torvane::os::simulated_keyboard_hid_tests {
namespace {

using nlohmann::json;

// Builds one mapping entry in the form the keyboard reads from the property: a source and a
// destination usage under their two keys.
json entry(HIDUsage source, HIDUsage destination) {
    return {{keyMappingSourceKey, source}, {keyMappingDestinationKey, destination}};
}

class SimulatedKeyboardHIDTest : public ::testing::Test {
protected:
    void settle() { executor.runUntilIdle(); }
    SimulatedKeyboardHIDSystem& hid() { return keyboard.hidEventSystem(); }

    // Taps a physical key and returns the key code of the first delivered event, or nothing when
    // the key produced no event. The journal is cleared first, because events left from an earlier
    // tap would otherwise be read as the result.
    std::optional<KeyCode> producedBy(KeyCode physical) {
        keyboard.clearJournal();
        keyboard.pressKey(physical);
        keyboard.releaseKey(physical);
        settle();
        const auto delivered = keyboard.deliveredEvents();
        if (delivered.empty()) return std::nullopt;
        return delivered.front().keyCode;
    }

    // Declared before the clock and the keyboard, which are both constructed from it.
    ManualExecutor executor;
    ManualClock clock{executor};
    SimulatedKeyboard keyboard{clock, executor, [] { return true; }};
};

TEST_F(SimulatedKeyboardHIDTest, KeyCodesAndKeyboardUsagesCorrespond) {
    struct Case {
        KeyCode keyCode;
        std::uint32_t usageID;
    };
    for (const auto [keyCode, usageID] :
         {Case{vk::a, 0x04}, Case{vk::capsLock, 0x39}, Case{vk::f18, 0x6D},
          Case{vk::rightCommand, 0xE7}, Case{vk::shift, 0xE1}, Case{vk::returnKey, 0x28},
          Case{vk::leftArrow, 0x50}, Case{vk::keypadEnter, 0x58}}) {
        // Checks the table in both directions, so two key codes cannot share one usage unnoticed.
        EXPECT_EQ(keyboardUsageID(keyCode), usageID) << keyCode;
        EXPECT_EQ(keyCodeForKeyboardUsageID(usageID), keyCode) << usageID;
    }
    EXPECT_FALSE(keyboardUsageID(vk::function));
    EXPECT_FALSE(keyCodeForKeyboardUsageID(0x03));
    // Covers all key codes from 0 to 127. Those without a usage, such as the function key, are
    // skipped.
    for (KeyCode keyCode = 0; keyCode < 128; ++keyCode) {
        if (const auto usage = keyboardUsageID(keyCode)) {
            EXPECT_EQ(keyCodeForKeyboardUsageID(*usage), keyCode);
        }
    }
}

TEST_F(SimulatedKeyboardHIDTest, ServicesStartWithOneKeyboardAndCanBeReplaced) {
    const auto services = hid().copyServices();
    const auto keyboards = std::ranges::count_if(services, [](const HIDService& service) {
        return conformsTo(service, genericDesktopUsagePage, keyboardUsage);
    });
    EXPECT_EQ(keyboards, 1);
    // Two services but one keyboard, so code that looks for keyboards has to filter by usage.
    EXPECT_EQ(services.size(), 2u) << "the pointing device is a service but not a keyboard";

    hid().setServices({});
    EXPECT_TRUE(hid().copyServices().empty());
}

TEST_F(SimulatedKeyboardHIDTest, PropertiesAreWrittenWholeOrRefused) {
    EXPECT_FALSE(hid().copyProperty(userKeyMappingProperty));
    const auto mapping = json::array({entry(HIDKeyboardUsage::capsLock, HIDKeyboardUsage::f18)});
    ASSERT_TRUE(hid().setProperty(userKeyMappingProperty, mapping));
    EXPECT_EQ(hid().copyProperty(userKeyMappingProperty), mapping);
    // A full usage holds the page in the upper 32 bits and the usage ID in the lower: page 7 with
    // Caps Lock 0x39 gives 0x700000039.
    EXPECT_EQ(
        hid().copyProperty(userKeyMappingProperty)->at(0).at(keyMappingSourceKey).get<HIDUsage>(),
        0x700000039u);

    hid().setRefusesPropertyWrites(true);
    EXPECT_FALSE(hid().setProperty(userKeyMappingProperty, json::array()));
    // A refused write leaves the earlier mapping untouched, and the count below stays at the one
    // accepted write.
    EXPECT_EQ(hid().copyProperty(userKeyMappingProperty), mapping);
    EXPECT_EQ(hid().acceptedPropertyWriteCount(), 1u);

    hid().setRefusesPropertyWrites(false);
    ASSERT_TRUE(hid().setProperty(userKeyMappingProperty, json::array()));
    EXPECT_EQ(hid().copyProperty(userKeyMappingProperty), json::array());
    EXPECT_EQ(producedBy(vk::capsLock), vk::capsLock) << "an empty list maps nothing";
}

TEST_F(SimulatedKeyboardHIDTest, TheRemapSkipsMalformedEntriesAndTheFirstMatchDecides) {
    struct Case {
        const char* name;
        json mapping;
        std::optional<KeyCode> produced;
    };
    // In the second case three bad entries come first: a string, an entry without a destination,
    // and one whose source is text. They are passed over and the fourth still maps to F18. In the
    // last case the destination 0xFF00000003 lies on page 0xFF, so the key yields no event at all.
    const Case cases[] = {
        {"not a list", json{{"a", 1}}, vk::capsLock},
        {"junk before a good entry",
         json::array({"junk", json{{keyMappingSourceKey, HIDKeyboardUsage::capsLock}},
                      json{{keyMappingSourceKey, "caps"}, {keyMappingDestinationKey, 1}},
                      entry(HIDKeyboardUsage::capsLock, HIDKeyboardUsage::f18)}),
         vk::f18},
        {"first match wins",
         json::array({entry(HIDKeyboardUsage::capsLock, HIDKeyboardUsage::leftControl),
                      entry(HIDKeyboardUsage::capsLock, HIDKeyboardUsage::f18)}),
         vk::control},
        {"other keys only",
         json::array({entry(HIDKeyboardUsage::rightCommand, HIDKeyboardUsage::f18)}), vk::capsLock},
        {"usage on another page silences the key",
         json::array({entry(HIDKeyboardUsage::capsLock, 0xFF00000003)}), std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Replaces the mapping of the case before, as all cases share one keyboard.
        hid().storeProperty(userKeyMappingProperty, testCase.mapping);
        EXPECT_EQ(producedBy(vk::capsLock), testCase.produced);
        // An unmapped press switches the lock on, and that state would carry over into the next
        // case. The second tap undoes it while the same mapping is in force.
        if (testCase.produced == vk::capsLock) keyboard.tapKey(vk::capsLock);  // Caps Lock off
        settle();
    }
}

TEST_F(SimulatedKeyboardHIDTest, ARemapInForceAtPressTimeAlsoDecidesTheRelease) {
    hid().storeProperty(userKeyMappingProperty,
                        json::array({entry(HIDKeyboardUsage::capsLock, HIDKeyboardUsage::f18)}));
    keyboard.pressKey(vk::capsLock);
    // Removed while the key is held. If the release were translated afresh, it would come out as
    // Caps Lock and F18 would stay down.
    hid().removeProperty(userKeyMappingProperty);
    EXPECT_TRUE(keyboard.keyState(EventSourceStateID::hidSystemState, vk::f18));
    keyboard.releaseKey(vk::capsLock);
    settle();
    const auto delivered = keyboard.deliveredEvents();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].type, EventType::keyUp);
    EXPECT_EQ(delivered[1].keyCode, vk::f18);
    EXPECT_FALSE(keyboard.keyState(EventSourceStateID::hidSystemState, vk::f18));
}

}  // namespace
}  // namespace torvane::os::simulated_keyboard_hid_tests

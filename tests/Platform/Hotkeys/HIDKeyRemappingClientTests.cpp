/*
 * Tests the client that makes Caps Lock or right Command act as F18 by adding an entry to the
 * system's key mapping list, and the store that reads and writes that list. The list is shared
 * with the user and other tools, so the client records in the user defaults which entry is its own
 * and removes no other. Each test prepares the simulated system's list, calls install or remove,
 * and compares the list, the returned counts and the record. A new client over the same system and
 * defaults plays the part of a later run.
 */
#include <gtest/gtest.h>

#include <memory>

#include "OS/InMemoryUserDefaults.hpp"
#include "OS/Simulated/SimulatedKeyboardHIDSystem.hpp"
#include "Platform/Hotkeys/HIDKeyRemappingClient.hpp"
#include "Platform/Hotkeys/SystemHIDKeyMappingStore.hpp"

namespace torvane::hid_key_remapping_client_tests {
namespace {

using nlohmann::json;
namespace usage = os::HIDKeyboardUsage;

constexpr os::HIDUsage otherUsage = 0x7000000E0;  // left Control

// Each inner pair starts with a string, so the json library builds an object here and not an array
// of arrays.
json entry(os::HIDUsage source, os::HIDUsage destination) {
    return {{os::keyMappingSourceKey, source}, {os::keyMappingDestinationKey, destination}};
}

class HIDKeyRemappingClientTest : public ::testing::Test {
protected:
    // A property that is not set gives a null value, which is unequal to an empty array. The tests
    // can thus tell a missing list from an empty one.
    json list() { return hid.copyProperty(os::userKeyMappingProperty).value_or(json()); }
    // Goes straight to the system past the client, as a change by the user or another tool would.
    void storeList(json value) { hid.storeProperty(os::userKeyMappingProperty, std::move(value)); }
    // A client as a new run of the program builds it, over the same system and user defaults.
    void restart() { client = std::make_unique<HIDKeyRemappingClient>(store, hid, defaults); }

    os::SimulatedKeyboardHIDSystem hid;
    SystemHIDKeyMappingStore store{hid};
    os::InMemoryUserDefaults defaults;
    // Declared last because it is built from the three members above, and so it is also destroyed
    // before them.
    std::unique_ptr<HIDKeyRemappingClient> client = std::make_unique<HIDKeyRemappingClient>(store, hid, defaults);
};

TEST_F(HIDKeyRemappingClientTest, InstallsTheChosenKeyAsF18AndRemovesItAgain) {
    for (const auto& [source, sourceUsage] : {std::pair{BuiltInHyperKeySource::capsLock, usage::capsLock},
                                             std::pair{BuiltInHyperKeySource::rightCommand, usage::rightCommand}}) {
        SCOPED_TRACE(rawValue(source));
        // The first round leaves an empty list behind; this lets the second start with no list at
        // all.
        hid.removeProperty(os::userKeyMappingProperty);
        // The counts are keyboards found, entries installed, entries already there and keys
        // already mapped to something else.
        EXPECT_EQ(client->install(source), (HIDKeyRemapInstallResult{1, 1, 0, 0}));
        EXPECT_EQ(list(), json::array({entry(sourceUsage, usage::f18)}));
        EXPECT_EQ(client->installedMapping(), (HIDKeyMapping{sourceUsage, usage::f18}));

        EXPECT_TRUE(client->remove());
        // Removing the last entry writes an empty list and does not delete the property.
        EXPECT_EQ(list(), json::array());
        EXPECT_EQ(client->installedMapping(), std::nullopt);
        EXPECT_TRUE(client->remove()) << "nothing left to remove";
    }
}

TEST_F(HIDKeyRemappingClientTest, InstallReportsWhatTheListAndTheServicesSay) {
    struct Case {
        const char* name;
        json list;
        std::vector<os::HIDService> services;
        HIDKeyRemapInstallResult result;
    };
    const auto keyboard = os::SimulatedKeyboardHIDSystem::keyboardService;
    const auto trackpad = os::SimulatedKeyboardHIDSystem::pointingService(9, "Trackpad");
    // With two keyboards an identical entry counts as present twice, giving {2, 0, 2, 0}. A
    // different target for the key is a conflict and is left as it is. In the last case the key is
    // free, but a trackpad is not a keyboard, so all counts are zero and nothing is installed.
    const Case cases[] = {
        {"an identical entry, as another tool left it", json::array({entry(usage::capsLock, usage::f18)}),
         {keyboard(1, "a"), keyboard(2, "b")}, {2, 0, 2, 0}},
        {"the key remapped elsewhere", json::array({entry(usage::capsLock, otherUsage)}), {keyboard(1, "a")}, {1, 0, 0, 1}},
        {"the exact entry wins over a foreign one for the key",
         json::array({entry(usage::capsLock, otherUsage), entry(usage::capsLock, usage::f18)}), {keyboard(1, "a")},
         {1, 0, 1, 0}},
        {"no keyboard service", json::array({entry(otherUsage, usage::f18)}), {trackpad}, {0, 0, 0, 0}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        storeList(testCase.list);
        hid.setServices(testCase.services);
        // Read after the list has been prepared, so a difference later can come only from install.
        const auto writes = hid.acceptedPropertyWriteCount();

        EXPECT_EQ(client->install(BuiltInHyperKeySource::capsLock), testCase.result);
        EXPECT_EQ(list(), testCase.list) << "nothing is written";
        EXPECT_EQ(hid.acceptedPropertyWriteCount(), writes);
        EXPECT_EQ(client->installedMapping(), std::nullopt) << "a found entry is not ours";
        EXPECT_TRUE(client->remove());
        EXPECT_EQ(list(), testCase.list) << "and remove leaves it in place";
    }
}

TEST_F(HIDKeyRemappingClientTest, EntriesOfOthersStayVerbatimAndInOrder) {
    // What the user and other tools keep in the list, including entries this program cannot read.
    const json foreign = json::array({entry(otherUsage, usage::leftOption), "junk", json{{"note", "kept"}},
                                      json{{os::keyMappingSourceKey, "0x700000004"}, {os::keyMappingDestinationKey, 5}},
                                      entry(usage::rightShift, usage::leftShift)});
    // Three of the five entries cannot be read as mappings: a plain string, an object without the
    // two keys, and one whose source is text instead of a number. None of the five has Caps Lock
    // as its source, so there is no conflict.
    storeList(foreign);

    ASSERT_EQ(client->install(BuiltInHyperKeySource::capsLock), (HIDKeyRemapInstallResult{1, 1, 0, 0}));
    auto expected = foreign;
    // Our entry goes to the end, after all five.
    expected.push_back(entry(usage::capsLock, usage::f18));
    EXPECT_EQ(list(), expected);

    ASSERT_TRUE(client->remove());
    EXPECT_EQ(list(), foreign);
}

TEST_F(HIDKeyRemappingClientTest, RemoveTakesOnlyTheFirstCopyOfOurEntryAndNothingWhenItIsGone) {
    ASSERT_EQ(client->install(BuiltInHyperKeySource::capsLock).installedCount, 1);
    auto current = list();
    current.push_back(entry(usage::capsLock, usage::f18));
    storeList(current);
    ASSERT_TRUE(client->remove());
    // Two equal entries were in the list and one is left. The record covers a single entry, so the
    // extra copy counts as somebody else's.
    EXPECT_EQ(list(), json::array({entry(usage::capsLock, usage::f18)}));

    // The Caps Lock entry still in the list is no longer ours and has another source key, so it
    // does not stand in the way.
    ASSERT_EQ(client->install(BuiltInHyperKeySource::rightCommand).installedCount, 1);
    storeList(json::array());  // the user deleted it meanwhile
    const auto writes = hid.acceptedPropertyWriteCount();
    // Finding the entry gone counts as success: the client forgets it and has nothing to write.
    EXPECT_TRUE(client->remove());
    EXPECT_EQ(client->installedMapping(), std::nullopt);
    EXPECT_EQ(hid.acceptedPropertyWriteCount(), writes);
}

TEST_F(HIDKeyRemappingClientTest, RefusedWritesReportFailureAndKeepWhatIsOurs) {
    hid.setRefusesPropertyWrites(true);
    // One keyboard was found but nothing was installed, present or in conflict; this is how a
    // refused write shows in the counts.
    EXPECT_EQ(client->install(BuiltInHyperKeySource::capsLock), (HIDKeyRemapInstallResult{1, 0, 0, 0}));
    EXPECT_EQ(client->installedMapping(), std::nullopt);
    // The record is made before the write, as the next test shows, so a refused write has to take
    // it back. Otherwise a later run would claim an entry that was never added.
    EXPECT_FALSE(defaults.value(HIDKeyRemappingClient::installedMappingDefaultsKey)) << "no record of a failed write";

    hid.setRefusesPropertyWrites(false);
    ASSERT_EQ(client->install(BuiltInHyperKeySource::capsLock).installedCount, 1);
    hid.setRefusesPropertyWrites(true);
    EXPECT_FALSE(client->remove());
    // The entry is still in the list, so the client must go on knowing it as its own for the next
    // attempt to work.
    EXPECT_TRUE(client->installedMapping());
    hid.setRefusesPropertyWrites(false);
    EXPECT_TRUE(client->remove()) << "a later remove tries again";
    EXPECT_EQ(list(), json::array());
}

TEST_F(HIDKeyRemappingClientTest, TheEntryIsRecordedAsOursBeforeItIsWrittenSoALaterRunCanRemoveIt) {
    // The store checks the record at the moment the list is written.
    struct WatchingStore final : HIDKeyMappingStoring {
        WatchingStore(HIDKeyMappingStoring& inner, os::UserDefaults& defaults) : inner(inner), defaults(defaults) {}
        HIDKeyMappingList readMappings() override { return inner.readMappings(); }
        bool writeMappings(const HIDKeyMappingList& mappings) override {
            // Looks at the record before passing the write on, which is the only moment that shows
            // the order of the two. If the record came second, a run that ended between them would
            // leave an entry that no later run could claim.
            recordedAtWrite.push_back(defaults.value(HIDKeyRemappingClient::installedMappingDefaultsKey).has_value());
            return inner.writeMappings(mappings);
        }
        HIDKeyMappingStoring& inner;
        os::UserDefaults& defaults;
        std::vector<bool> recordedAtWrite;
    } watching{store, defaults};
    HIDKeyRemappingClient firstRun(watching, hid, defaults);
    ASSERT_EQ(firstRun.install(BuiltInHyperKeySource::capsLock).installedCount, 1);
    // One value is added per write, so this also shows that install wrote the list once.
    EXPECT_EQ(watching.recordedAtWrite, std::vector<bool>{true});
    // The first run ends abnormally: its entry stays in the list.

    restart();
    // The new client knows the entry from the record in the user defaults. Without that record the
    // same entry would count as another tool's.
    EXPECT_EQ(client->installedMapping(), (HIDKeyMapping{usage::capsLock, usage::f18}));
    // The entry is reported as already present, not as newly installed, and it stays ours, so the
    // remove below takes it out.
    EXPECT_EQ(client->install(BuiltInHyperKeySource::capsLock), (HIDKeyRemapInstallResult{1, 0, 1, 0}));
    EXPECT_TRUE(client->remove());
    EXPECT_EQ(list(), json::array());
    // The record goes together with the entry, so the next run starts with nothing to claim.
    EXPECT_FALSE(defaults.value(HIDKeyRemappingClient::installedMappingDefaultsKey));

    restart();
    EXPECT_EQ(client->installedMapping(), std::nullopt);
}

TEST_F(HIDKeyRemappingClientTest, OurLeftoverEntryForTheOtherKeyGoesWhenTheNewKeyIsInstalled) {
    storeList(json::array({entry(otherUsage, usage::leftOption)}));
    ASSERT_EQ(client->install(BuiltInHyperKeySource::capsLock).installedCount, 1);

    restart();
    ASSERT_EQ(client->install(BuiltInHyperKeySource::rightCommand).installedCount, 1);
    // The Caps Lock entry from the run before is gone, while the foreign one keeps its place. If
    // the old entry stayed, both keys would act as F18.
    EXPECT_EQ(list(), json::array({entry(otherUsage, usage::leftOption), entry(usage::rightCommand, usage::f18)}));
}

TEST_F(HIDKeyRemappingClientTest, AnUnreadableRecordIsNotTrusted) {
    // This record does not describe a full mapping, so the client treats it as no record. The
    // matching entry in the list then counts as foreign, and remove reports success without taking
    // it out.
    defaults.setValue(HIDKeyRemappingClient::installedMappingDefaultsKey, json{{"source", "caps"}});
    storeList(json::array({entry(usage::capsLock, usage::f18)}));
    restart();
    EXPECT_EQ(client->installedMapping(), std::nullopt);
    EXPECT_TRUE(client->remove());
    EXPECT_EQ(list(), json::array({entry(usage::capsLock, usage::f18)}));
}

TEST(SystemHIDKeyMappingStoreTests, ReadsTheListAndCountsKeyboards) {
    os::SimulatedKeyboardHIDSystem hid;
    SystemHIDKeyMappingStore store(hid);
    EXPECT_EQ(store.propertyKey(), "UserKeyMapping");
    EXPECT_TRUE(store.readMappings().entries().empty());

    hid.storeProperty(os::userKeyMappingProperty, json{{"not", "a list"}});
    // An object where a list is expected is read as an empty list, not as an error.
    EXPECT_TRUE(store.readMappings().entries().empty());

    hid.storeProperty(os::userKeyMappingProperty,
                      json::array({entry(usage::capsLock, usage::f18), 7, entry(otherUsage, usage::leftShift)}));
    // The number 7 is not a mapping, so it is skipped here but still counted among the three
    // entries below. Keeping it there is what allows a later write to preserve what others stored.
    EXPECT_EQ(store.readMappings().mappings(),
              (std::vector<HIDKeyMapping>{{usage::capsLock, usage::f18}, {otherUsage, usage::leftShift}}));
    EXPECT_EQ(store.readMappings().entries().size(), 3u);

    ASSERT_TRUE(store.writeMappings(HIDKeyMappingList{}));
    EXPECT_EQ(hid.copyProperty(os::userKeyMappingProperty), json::array()) << "an empty list is written too";

    // The simulated system starts with one keyboard, which is the 1 at the front of the install
    // results above.
    EXPECT_EQ(countKeyboardServices(hid), 1);
    hid.setServices({os::SimulatedKeyboardHIDSystem::keyboardService(1, "a"), os::SimulatedKeyboardHIDSystem::keyboardService(2, "b"),
                     os::SimulatedKeyboardHIDSystem::pointingService(3, "c")});
    // Three services are set, but the pointing device is not counted.
    EXPECT_EQ(countKeyboardServices(hid), 2);
}

}  // namespace
}  // namespace torvane::hid_key_remapping_client_tests

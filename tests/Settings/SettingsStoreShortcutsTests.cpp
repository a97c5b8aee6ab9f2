/*
 * Covers the shortcut operations reached through store.shortcuts(): app bindings, folder
 * destinations, groups, the window shortcuts and the questions about clashes. Every test starts
 * from a document of two profiles, where the first holds one shortcut of each kind under fixed
 * ids, so that a call can hit or miss a known entry. The large table checks for each edit the
 * resulting settings, whether it saved and what it recorded. The other tests look at newly added
 * bindings, the notifications during an edit, the conflict answers and a run with silent
 * telemetry.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::settings_store_shortcuts_tests {
namespace {

using testing::exampleApp;
using testing::numbered;
using testing::SettingsStoreFixture;
using Change = std::pair<std::string, TelemetryValue>;
constexpr auto base = HyperShortcutLayer::base;
constexpr auto second = HyperShortcutLayer::second;

// The display order of 4 is chosen apart from the number of bindings. A new app is expected at 5,
// which shows that the next order follows the existing value and not the count of one.
const AppBinding mail{numbered(1), exampleApp("Mail"), {0, "A"}, base, true, 4, MinimizedWindowPolicy::ignoreWhenCycling};
const DestinationBinding docs{numbered(2), "Docs", KeyBinding{2, "D"}, base,
                              FinderFolderReference{{1, 2}, FileURL::fromPath("/home/me/Documents", true)}};

// Returns an equal group on each call, so a test can save or remove "the same" group without
// keeping hold of the stored one. Fields not set here keep their defaults.
AppShortcutGroup work() {
    AppShortcutGroup group;
    group.id = numbered(3);
    group.name = "Work";
    group.keyBinding = KeyBinding{13, "W"};
    group.members = {exampleApp("Mail")};
    group.displayOrder = 1;
    return group;
}

class SettingsStoreShortcutsTest : public SettingsStoreFixture {
protected:
    // Two profiles; the first, active one holds an app shortcut, a Finder folder and a group.
    SettingsStore& makeStoreWithShortcuts() {
        // The second profile gets no shortcuts. It is there to show that edits stay within the
        // active one.
        SettingsDocument document = documentWithProfiles({{"home", "Home"}, {"office", "Office"}});
        document.profiles[0].settings.bindings = {mail};
        document.profiles[0].settings.destinationBindings = {docs};
        document.profiles[0].settings.shortcutGroups = {work()};
        writeDocument(document);
        SettingsStore& store = makeStore();
        // Leaves only what the test itself causes in the recorded signals.
        clearRecords();
        return store;
    }
};

// Each row states the call, the edit expected in the settings, whether the file is written and
// which changes are reported. These are kept apart because they don't follow from one another.
TEST_F(SettingsStoreShortcutsTest, EditsSaveTheActiveProfileAndRecordTheirTexts) {
    struct Case {
        const char* label;
        std::function<void(SettingsStore&)> call;
        std::function<void(AppSettings&)> change;
        // Not the same as whether anything changed: removing an unknown app binding still saves,
        // while removing an unknown destination or group does not.
        bool saves;
        // What analytics receives: the key and destination edits are recorded but never reported.
        std::vector<Change> recorded;
    };
    // The ids decide what a row hits: numbered(1) is the mail binding, numbered(2) the folder, and
    // numbered(9) belongs to nothing. Saving a group equal to the stored one is still written and
    // recorded, whereas setting the same policy again does neither. Clearing the history shortcut
    // with the second layer leaves the settings as they were, so a layer given without a key is
    // not kept.
    const Case cases[] = {
        {"policy", [](SettingsStore& s) { s.shortcuts().setMinimizedWindowPolicy(MinimizedWindowPolicy::includeWhenCycling, numbered(1)); },
         [](AppSettings& a) { a.bindings[0].minimizedWindowPolicy = MinimizedWindowPolicy::includeWhenCycling; }, true,
         {{"minimizedWindowPolicy", "includeWhenCycling"}}},
        {"same policy", [](SettingsStore& s) { s.shortcuts().setMinimizedWindowPolicy(MinimizedWindowPolicy::ignoreWhenCycling, numbered(1)); },
         [](AppSettings&) {}, false, {}},
        {"binding key", [](SettingsStore& s) { s.shortcuts().updateBindingShortcut(numbered(1), 12, "Q", second); },
         [](AppSettings& a) {
             // Key and layer are replaced together; the rest of the binding, such as its order and
             // policy, has to stay.
             a.bindings[0].keyBinding = {12, "Q"};
             a.bindings[0].shortcutLayer = second;
         },
         true, {}},
        {"unknown binding key", [](SettingsStore& s) { s.shortcuts().updateBindingShortcut(numbered(9), 12, "Q", second); }, [](AppSettings&) {},
         false, {}},
        {"remove binding", [](SettingsStore& s) { s.shortcuts().removeBinding(mail); }, [](AppSettings& a) { a.bindings.clear(); }, true,
         {{"appShortcut", "removed"}}},
        {"remove unknown binding", [](SettingsStore& s) { s.shortcuts().removeBinding(AppBinding{}); }, [](AppSettings&) {}, true, {}},
        {"save destination",
         [](SettingsStore& s) {
             // The copy keeps its id, so saving it replaces the stored entry instead of adding a
             // second one.
             DestinationBinding renamed = docs;
             renamed.customDisplayName = "Papers";
             s.shortcuts().saveDestinationBinding(renamed);
         },
         [](AppSettings& a) { a.destinationBindings[0].customDisplayName = "Papers"; }, true, {}},
        {"remove destination", [](SettingsStore& s) { s.shortcuts().removeDestinationBinding(docs); },
         [](AppSettings& a) { a.destinationBindings.clear(); }, true, {}},
        {"remove unknown destination", [](SettingsStore& s) { s.shortcuts().removeDestinationBinding(DestinationBinding{}); }, [](AppSettings&) {},
         false, {}},
        {"save group", [](SettingsStore& s) { s.shortcuts().saveShortcutGroup(work()); }, [](AppSettings&) {}, true, {{"shortcutGroup", "saved"}}},
        {"remove group", [](SettingsStore& s) { s.shortcuts().removeShortcutGroup(work()); }, [](AppSettings& a) { a.shortcutGroups.clear(); },
         true, {{"shortcutGroup", "removed"}}},
        {"remove unknown group", [](SettingsStore& s) { s.shortcuts().removeShortcutGroup(AppShortcutGroup{}); }, [](AppSettings&) {}, false, {}},
        {"assign to a bound app", [](SettingsStore& s) { s.shortcuts().assignShortcut(exampleApp("Mail"), 12, "Q", base); },
         [](AppSettings& a) { a.bindings[0].keyBinding = {12, "Q"}; }, true, {{"appShortcut", "updated"}}},
        {"cycle app windows", [](SettingsStore& s) { s.shortcuts().setCycleAppWindowsShortcut(KeyBinding{50, "`"}, second); },
         [](AppSettings& a) {
             a.cycleAppWindowsShortcut = KeyBinding{50, "`"};
             a.cycleAppWindowsShortcutLayer = second;
         },
         true, {{"cycleAppWindowsShortcut", "changed"}}},
        {"cycle workspace windows", [](SettingsStore& s) { s.shortcuts().setCycleWorkspaceWindowsShortcut(KeyBinding{1, "S"}, base); },
         [](AppSettings& a) { a.cycleWorkspaceWindowsShortcut = KeyBinding{1, "S"}; }, true,
         {{"cycleWorkspaceWindowsShortcut", "changed"}}},
        {"history back cleared", [](SettingsStore& s) { s.shortcuts().setWindowHistoryBackShortcut(std::nullopt, second); }, [](AppSettings&) {},
         true, {{"windowHistoryBackShortcut", "removed"}}},
        {"history forward", [](SettingsStore& s) { s.shortcuts().setWindowHistoryForwardShortcut(KeyBinding{30, "]"}, base); },
         [](AppSettings& a) { a.windowHistoryForwardShortcut = KeyBinding{30, "]"}; }, true,
         {{"windowHistoryForwardShortcut", "changed"}}},
        {"folder reference",
         [](SettingsStore& s) {
             s.shortcuts().updateDestinationFolderReference({{7}, FileURL::fromPath("/home/me/Moved", true)}, numbered(2));
         },
         [](AppSettings& a) { a.destinationBindings[0].folder = {{7}, FileURL::fromPath("/home/me/Moved", true)}; }, true, {}},
        {"unknown folder reference",
         [](SettingsStore& s) { s.shortcuts().updateDestinationFolderReference({{7}, FileURL::fromPath("/home/me/Moved", true)}, numbered(9)); },
         [](AppSettings&) {}, false, {}},
    };
    for (const auto& c : cases) {
        // Every row gets the full set of shortcuts again, so a row that removes one doesn't affect
        // those after it.
        SettingsStore& store = makeStoreWithShortcuts();
        // Read before the file is deleted below, as it is needed at the end to compare the other
        // profile.
        const SettingsDocument before = readDocument();
        AppSettings expected = store.settings();
        c.change(expected);
        // Without the file, whether the operation saved shows in whether it is back.
        std::filesystem::remove(settingsPath());

        c.call(store);

        // The label is attached to each check because the rows share these lines and a failure
        // wouldn't otherwise name its row.
        EXPECT_EQ(store.settings(), expected) << c.label;
        EXPECT_EQ(settingsChangedSignals(), c.recorded) << c.label;
        // An assertion rather than an expectation, since reading the document below needs the file
        // to exist.
        ASSERT_EQ(settingsFileExists(), c.saves) << c.label;
        if (!c.saves) continue;
        const SettingsDocument saved = readDocument();
        EXPECT_EQ(saved.profiles[0].settings, ProfileSettings(expected)) << c.label;
        // The second profile has to come back from the file exactly as it went in.
        EXPECT_EQ(saved.profiles[1], before.profiles[1]) << c.label;
    }
}

// An app without a binding gets one appended, pinned and with an id of its own. For an app that
// has one, the same call updates it, as the table above shows.
TEST_F(SettingsStoreShortcutsTest, AssignsANewAppAPinnedBindingAfterTheOthers) {
    SettingsStore& store = makeStoreWithShortcuts();
    store.shortcuts().assignShortcut(exampleApp("Notes"), 0, "A", second);

    // Guards the access to index 1 below.
    ASSERT_EQ(store.settings().bindings.size(), 2u);
    const AppBinding& added = store.settings().bindings[1];
    EXPECT_EQ(added.app, exampleApp("Notes"));
    EXPECT_EQ(added.keyBinding, (KeyBinding{0, "A"}));
    EXPECT_EQ(added.shortcutLayer, second);
    EXPECT_TRUE(added.isPinned);
    // One more than the 4 of the mail binding.
    EXPECT_EQ(added.displayOrder, 5);
    EXPECT_EQ(added.minimizedWindowPolicy, MinimizedWindowPolicy::ignoreWhenCycling);
    EXPECT_NE(added.id, mail.id);
    EXPECT_EQ(settingsChangedSignals(), (std::vector<Change>{{"appShortcut", "added"}}));
    EXPECT_EQ(readDocument().profiles[0].settings.bindings, store.settings().bindings);
}

// An edit touching several fields stores them one after the other, and observers are called after
// each store that changes something. They can therefore see a new key together with the old layer.
TEST_F(SettingsStoreShortcutsTest, ObserversSeeEveryStepOfAnEdit) {
    SettingsStore& store = makeStoreWithShortcuts();
    int changes = 0;
    const auto subscription = store.observeSettings([&](const AppSettings&) { ++changes; });
    // The calls share one store, so their order matters. The first leaves Mail on "Q" in the
    // second layer; the assignment then finds app name, key and layer all different, which makes
    // 3. Run on its own it would find the key and layer it asks for already in place.
    const std::pair<std::function<void()>, int> cases[] = {
        {[&] { store.shortcuts().updateBindingShortcut(numbered(1), 12, "Q", second); }, 2},
        {[&] { store.shortcuts().assignShortcut(AppIdentity{"com.example.Mail", std::nullopt, "Mail 2"}, 0, "A", base); }, 3},
        // The layer store repeats the base layer the shortcut already had, so it notifies nobody.
        {[&] { store.shortcuts().setCycleAppWindowsShortcut(KeyBinding{50, "`"}, base); }, 1},
        {[&] { store.shortcuts().removeShortcutGroup(AppShortcutGroup{}); }, 0},
    };
    for (const auto& [call, expected] : cases) {
        // The counter runs across the whole test, so it starts from zero for each call.
        changes = 0;
        call();
        EXPECT_EQ(changes, expected);
    }
}

// Asks its questions between edits, so each answer has to reflect the settings at that moment and
// not those the store was made with.
TEST_F(SettingsStoreShortcutsTest, AnswersShortcutQuestionsFromTheCurrentSettings) {
    SettingsStore& store = makeStoreWithShortcuts();
    // The initial shortcuts use the keys A, D and W, so nothing clashes yet.
    EXPECT_TRUE(store.shortcuts().shortcutConflicts().empty());

    // A clash is stored, not refused, and shows up as a conflict at once.
    store.shortcuts().saveDestinationBinding(DestinationBinding{numbered(4), "Inbox", KeyBinding{0, "A"}, base, docs.folder});
    store.shortcuts().setCycleAppWindowsShortcut(KeyBinding{49, "Space"}, base);
    const auto conflicts = store.shortcuts().shortcutConflicts();
    // One conflict is between Mail and Inbox on key 0, the other between the cycle shortcut and a
    // reserved one on key 49.
    ASSERT_EQ(conflicts.size(), 2u);
    EXPECT_EQ(conflicts[0].appNames, std::vector<std::string>{"Mail"});
    EXPECT_EQ(conflicts[0].destinationNames, std::vector<std::string>{"Inbox"});
    EXPECT_EQ(conflicts[1].reservedShortcutNames, std::vector<std::string>{"Workspace"});
    EXPECT_TRUE(conflicts[1].includesCycleAppWindowsShortcut);
    EXPECT_TRUE(store.shortcuts().isReservedShortcut(49, base));
    // Key 0 is taken by two shortcuts here, yet it isn't reserved; being in use and being reserved
    // are separate questions.
    EXPECT_FALSE(store.shortcuts().isReservedShortcut(0, base));

    store.shortcuts().saveDestinationBinding(DestinationBinding{numbered(5), "Keyless", std::nullopt, base, docs.folder});
    EXPECT_EQ(store.destinationBindings().size(), 3u);
    // Docs, Inbox and Keyless are stored, but only the first two have a key and count as assigned.
    EXPECT_EQ(store.shortcuts().assignedDestinationBindings().size(), 2u);

    const ShortcutTopology::Entry temporary{ShortcutTopology::Owner::temporaryShortcut(numbered(6), "Notes"), {0, "A"}, base};
    // Temporary shortcuts aren't part of the settings, so the caller passes them in, and they are
    // placed after the stored entries.
    const auto topology = store.shortcuts().shortcutTopology({temporary});
    EXPECT_EQ(topology.entries.back(), temporary);
    // The question is asked on behalf of the temporary shortcut itself. The key is still
    // unavailable, because Mail and Inbox hold it in the same layer.
    EXPECT_FALSE(topology.isAvailable(0, base, temporary.owner));
    // Temporary shortcuts never take part in the conflicts.
    EXPECT_EQ(store.shortcuts().shortcutConflicts().size(), 2u);
}

// Saving must not depend on telemetry: with recording silenced, the edits still reach the file.
TEST_F(SettingsStoreShortcutsTest, SavesWithoutRecordingWhereTelemetryIsSilent) {
    // Comes before the store is made, so telemetry is already silent while it is built.
    silenceTelemetryAsUnderTheTestRunner();
    SettingsStore& store = makeStoreWithShortcuts();
    store.shortcuts().assignShortcut(exampleApp("Notes"), 0, "A", base);
    store.shortcuts().setWindowHistoryBackShortcut(KeyBinding{33, "["}, base);
    EXPECT_TRUE(settingsChangedSignals().empty());
    // Mail and the newly assigned Notes. Both use key 0 in the base layer, which doesn't keep the
    // second from being saved.
    EXPECT_EQ(readDocument().profiles[0].settings.bindings.size(), 2u);
    EXPECT_EQ(readDocument().profiles[0].settings.windowHistoryBackShortcut, (KeyBinding{33, "["}));
}

}  // namespace
}  // namespace torvane::settings_store_shortcuts_tests

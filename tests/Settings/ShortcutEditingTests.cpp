/*
 * Checks the edits that ShortcutEditing computes from a settings value. An edit is a list of
 * steps: some carry a whole settings value to assign, some ask for a save, and some name a setting
 * and a value to record. The tests flatten that list to text with stepsOf, because the number and
 * order of steps matter as much as the result, and then compare what settingsAfter gives with the
 * expected settings. Several tests start from editedProfile, whose duplicate ids show whether an
 * edit reaches the first match or all of them.
 */
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "Settings/SettingsTestSupport.hpp"
#include "Settings/ShortcutDisplayOrder.hpp"
#include "Settings/ShortcutEditing.hpp"

namespace torvane::shortcut_editing_tests {
namespace {

using testing::exampleApp;
using testing::numbered;
constexpr auto base = HyperShortcutLayer::base;
constexpr auto second = HyperShortcutLayer::second;
constexpr auto ignore = MinimizedWindowPolicy::ignoreWhenCycling;
constexpr auto include = MinimizedWindowPolicy::includeWhenCycling;

// Bindings built here differ only in id, app and display order. They share key code 0 on the base
// layer, are unpinned and ignore minimized windows, so any other value in a result was put there
// by the edit or by the test itself.
AppBinding appBinding(int number, std::string name, std::int64_t displayOrder) {
    return AppBinding{numbered(number), exampleApp(std::move(name)), {0, "A"}, base, false, displayOrder, ignore};
}

// The folder path is derived from the id, so destination 3 points at /home/me/3, and two
// destinations with the same id share a folder whatever their names.
DestinationBinding destination(int number, std::string name) {
    return DestinationBinding{numbered(number), std::move(name), KeyBinding{2, "D"}, base,
                              FinderFolderReference{{1}, FileURL::fromPath("/home/me/" + std::to_string(number), true)}};
}

AppShortcutGroup group(int number, std::string name, std::int64_t displayOrder) {
    AppShortcutGroup group;
    group.id = numbered(number);
    group.name = std::move(name);
    group.displayOrder = displayOrder;
    return group;
}

// Each list holds a second record with the id of its first, which no editor creates but a
// hand-edited file may.
AppSettings editedProfile() {
    AppSettings s;
    // The display orders are 1, 2 and 5, so the next one is 6, while counting the records would
    // give 4. The gap tells the two ways of numbering apart.
    s.bindings = {appBinding(1, "Mail", 1), appBinding(2, "Notes", 2), appBinding(1, "Mail copy", 5)};
    s.destinationBindings = {destination(3, "Docs"), destination(4, "Downloads"), destination(3, "Docs copy")};
    s.shortcutGroups = {group(5, "One", 1), group(6, "Two", 2), group(7, "Three", 3), group(5, "One copy", 9)};
    return s;
}

// Joins the steps in order with single spaces, so an edit without steps gives an empty string. An
// assign step shows only as a word, whatever settings it carries, which is why the tests inspect
// the settings as well.
std::string stepsOf(const ShortcutEdit& edit) {
    std::string text;
    for (const auto& step : edit.steps) {
        if (!text.empty()) text += ' ';
        if (std::holds_alternative<ShortcutEdit::Assign>(step)) text += "assign";
        if (std::holds_alternative<ShortcutEdit::Save>(step)) text += "save";
        if (const auto* record = std::get_if<ShortcutEdit::Record>(&step)) text += record->setting + "=" + record->value;
    }
    return text;
}

// Callers must name Record explicitly. A lambda is not a std::function, so deducing Record from
// the second argument would fail; with the type given, the lambda simply converts.
template <class Record>
std::vector<std::string> names(const std::vector<Record>& list, std::function<std::string(const Record&)> name) {
    std::vector<std::string> result;
    for (const auto& record : list) result.push_back(name(record));
    return result;
}

// The display order is part of the text, so that renumbering shows up as a difference even when
// names and positions stay the same.
std::vector<std::string> bindingNames(const AppSettings& s) {
    return names<AppBinding>(s.bindings, [](const AppBinding& b) { return b.app.fallbackName + "@" + std::to_string(b.displayOrder); });
}
// Destinations are told apart by name and stored position alone, so a changed key or folder does
// not show here and needs a comparison of its own.
std::vector<std::string> destinationNames(const AppSettings& s) {
    return names<DestinationBinding>(s.destinationBindings, [](const DestinationBinding& d) { return d.displayName(); });
}
std::vector<std::string> groupNames(const AppSettings& s) {
    return names<AppShortcutGroup>(s.shortcutGroups, [](const AppShortcutGroup& g) { return g.name + "@" + std::to_string(g.displayOrder); });
}

using Names = std::vector<std::string>;

// Removing and replacing treat duplicate ids differently: removing id 1 drops both Mail records,
// while saving id 3 or 5 replaces the first match in place and leaves the copy. A record with a
// new id goes to the end of its list, even group 8 with display order 0. Removing group 6 leaves
// orders 1 and 3 as they are, without closing the gap.
TEST(ShortcutEditingTests, EditsRecordsByIDWithoutRenumbering) {
    const AppSettings before = editedProfile();
    // It has the id of the first destination but another name and key, so saving it has to replace
    // that record and not append one.
    DestinationBinding renamedDocs = destination(3, "Archive");
    renamedDocs.keyBinding = KeyBinding{0, "A"};
    struct Case {
        std::string name;
        ShortcutEdit edit;
        std::string steps;
        Names bindings, destinations, groups;
    };
    // Each row expects these values for the lists its edit should not touch, so a side effect on
    // another list fails the row.
    const Names bindings0 = bindingNames(before), destinations0 = destinationNames(before), groups0 = groupNames(before);
    // Unknown ids do not all end the same way. Removing a binding that does not exist still
    // assigns and saves but records nothing, whereas for a destination or a group the edit stops
    // after the assign.
    const Case cases[] = {
        {"remove binding", ShortcutEditing::removeBinding(before, numbered(1)), "assign save appShortcut=removed",
         {"Notes@2"}, destinations0, groups0},
        {"remove unknown binding", ShortcutEditing::removeBinding(before, numbered(99)), "assign save", bindings0, destinations0, groups0},
        {"replace destination", ShortcutEditing::saveDestinationBinding(before, renamedDocs), "assign save destinationShortcut=saved",
         bindings0, {"Archive", "Downloads", "Docs copy"}, groups0},
        {"append destination", ShortcutEditing::saveDestinationBinding(before, destination(8, "Music")),
         "assign save destinationShortcut=saved", bindings0, {"Docs", "Downloads", "Docs copy", "Music"}, groups0},
        {"remove destination", ShortcutEditing::removeDestinationBinding(before, numbered(3)), "assign save destinationShortcut=removed",
         bindings0, {"Downloads"}, groups0},
        {"remove unknown destination", ShortcutEditing::removeDestinationBinding(before, numbered(99)), "assign", bindings0,
         destinations0, groups0},
        {"replace group", ShortcutEditing::saveShortcutGroup(before, group(5, "Uno", 7)), "assign save shortcutGroup=saved", bindings0,
         destinations0, {"Uno@7", "Two@2", "Three@3", "One copy@9"}},
        {"append group", ShortcutEditing::saveShortcutGroup(before, group(8, "Zero", 0)), "assign save shortcutGroup=saved", bindings0,
         destinations0, {"One@1", "Two@2", "Three@3", "One copy@9", "Zero@0"}},
        {"remove group", ShortcutEditing::removeShortcutGroup(before, numbered(6)), "assign save shortcutGroup=removed", bindings0,
         destinations0, {"One@1", "Three@3", "One copy@9"}},
        {"remove every group match", ShortcutEditing::removeShortcutGroup(before, numbered(5)), "assign save shortcutGroup=removed",
         bindings0, destinations0, {"Two@2", "Three@3"}},
        {"remove unknown group", ShortcutEditing::removeShortcutGroup(before, numbered(99)), "assign", bindings0, destinations0, groups0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stepsOf(c.edit), c.steps) << c.name;
        const AppSettings& after = c.edit.settingsAfter(before);
        EXPECT_EQ(bindingNames(after), c.bindings) << c.name;
        EXPECT_EQ(destinationNames(after), c.destinations) << c.name;
        EXPECT_EQ(groupNames(after), c.groups) << c.name;
    }
    // The names checked above would match even if the old key had survived. Comparing the whole
    // record also covers the new key, code 0 in place of 2.
    EXPECT_EQ(ShortcutEditing::saveDestinationBinding(before, renamedDocs).settingsAfter(before).destinationBindings[0], renamedDocs);
}

TEST(ShortcutEditingTests, ChangesTheFirstMatchingBindingOnly) {
    const AppSettings before = editedProfile();

    // Both bindings with id 1 start with the ignoring policy; only index 0 may change, and the
    // copy at index 2 must keep its value.
    const auto policy = ShortcutEditing::setMinimizedWindowPolicy(before, include, numbered(1));
    EXPECT_EQ(stepsOf(policy), "assign save minimizedWindowPolicy=includeWhenCycling");
    EXPECT_EQ(policy.settingsAfter(before).bindings[0].minimizedWindowPolicy, include);
    EXPECT_EQ(policy.settingsAfter(before).bindings[2].minimizedWindowPolicy, ignore);
    // Here the copy at index 2 already has the requested policy while the first match does not.
    // The edit must still be made, since the first match alone decides whether there is anything
    // to change.
    AppSettings including = before;
    including.bindings[0].minimizedWindowPolicy = include;
    EXPECT_EQ(stepsOf(ShortcutEditing::setMinimizedWindowPolicy(including, ignore, numbered(1))),
              "assign save minimizedWindowPolicy=ignoreWhenCycling");
    // A policy that is already set and an id that is not found both give an edit without steps, so
    // nothing is saved or recorded.
    EXPECT_EQ(stepsOf(ShortcutEditing::setMinimizedWindowPolicy(before, ignore, numbered(1))), "");
    EXPECT_EQ(stepsOf(ShortcutEditing::setMinimizedWindowPolicy(before, include, numbered(99))), "");

    // The key is stored first and the layer second, so observers see two changes.
    const auto shortcut = ShortcutEditing::updateBindingShortcut(before, numbered(1), 12, "Q", second);
    // The assertion has to stop the test on a mismatch, because the next line indexes the steps
    // and std::get throws if the first one is not an assign.
    ASSERT_EQ(stepsOf(shortcut), "assign assign save appShortcutKey=changed");
    const auto& keyStep = std::get<ShortcutEdit::Assign>(shortcut.steps[0]).settings.bindings[0];
    EXPECT_EQ(keyStep.keyBinding, (KeyBinding{12, "Q"}));
    EXPECT_EQ(keyStep.shortcutLayer, base);
    AppBinding expected = before.bindings[0];
    expected.keyBinding = {12, "Q"};
    expected.shortcutLayer = second;
    EXPECT_EQ(shortcut.settingsAfter(before).bindings, (std::vector<AppBinding>{expected, before.bindings[1], before.bindings[2]}));

    // These are the key and layer the binding already has. Unlike the policy edit, this one does
    // not compare with the current value and yields the full list of steps.
    EXPECT_EQ(stepsOf(ShortcutEditing::updateBindingShortcut(before, numbered(1), 0, "A", base)), "assign assign save appShortcutKey=changed");
    EXPECT_EQ(stepsOf(ShortcutEditing::updateBindingShortcut(before, numbered(99), 12, "Q", second)), "");
}

TEST(ShortcutEditingTests, AssignsAShortcutToTheAppsFirstBindingOrAppendsOne) {
    AppSettings before = editedProfile();
    before.bindings[0].isPinned = true;
    before.bindings[0].minimizedWindowPolicy = include;
    // A second binding of the same app, which only the first in stored order may change.
    before.bindings[2].app = before.bindings[0].app;
    // Only the fallback name differs from the stored app. The binding must still be found, so the
    // name takes no part in matching and is itself updated.
    AppIdentity renamedMail = before.bindings[0].app;
    renamedMail.fallbackName = "Mail 2";

    // The id passed last is meant for a new binding. When one is found, it keeps its own id, which
    // the comparison with the expected record below confirms.
    const auto updated = ShortcutEditing::assignShortcut(before, renamedMail, 12, "Q", second, numbered(50));
    // Key, layer and app are assigned one after the other, and the record comes before the save
    // here, the reverse of the other edits that record something.
    ASSERT_EQ(stepsOf(updated), "assign assign assign appShortcut=updated save");
    const auto bindingAt = [&](std::size_t step) { return std::get<ShortcutEdit::Assign>(updated.steps[step]).settings.bindings[0]; };
    EXPECT_EQ(bindingAt(0).keyBinding, (KeyBinding{12, "Q"}));
    EXPECT_EQ(bindingAt(0).shortcutLayer, base);
    EXPECT_EQ(bindingAt(1).shortcutLayer, second);
    EXPECT_EQ(bindingAt(1).app.fallbackName, "Mail");
    // Starting from the stored binding means that its pin, display order and including policy, set
    // above to differ from those of a new binding, have to survive the update.
    AppBinding expected = before.bindings[0];
    expected.keyBinding = {12, "Q"};
    expected.shortcutLayer = second;
    expected.app.fallbackName = "Mail 2";
    EXPECT_EQ(bindingAt(2), expected);
    EXPECT_EQ(updated.settingsAfter(before).bindings[2], before.bindings[2]);

    // The same bundle identifier with a location is another app.
    AppIdentity located = before.bindings[1].app;
    located.bundleURL = FileURL::fromPath("/Applications/Notes.app", true);
    const auto added = ShortcutEditing::assignShortcut(before, located, 12, "Q", second, numbered(50));
    ASSERT_EQ(stepsOf(added), "assign appShortcut=added save");
    const auto& after = added.settingsAfter(before).bindings;
    ASSERT_EQ(after.size(), 4u);
    // A new binding is pinned, ignores minimized windows and takes the id passed in. Its display
    // order is the largest stored one plus one, here 5 + 1 = 6.
    EXPECT_EQ(after.back(), (AppBinding{numbered(50), located, {12, "Q"}, second, true, 6, ignore}));
}

TEST(ShortcutEditingTests, GivesANewBindingTheNextDisplayOrderWithoutOverflow) {
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::vector<std::int64_t> orders;
        std::int64_t next;
    };
    // The next order is the maximum plus one, wherever the maximum is stored: {5, 2} gives 6.
    // Negative orders are not raised to zero, so {-3} gives -2, and an empty list starts at 1. At
    // the largest value the result stays there, as adding one would overflow a signed integer.
    const Case cases[] = {{{}, 1}, {{5, 2}, 6}, {{-3}, -2}, {{largest, 0}, largest}, {{0, largest - 1}, largest}};
    for (const auto& c : cases) {
        AppSettings s;
        for (std::size_t i = 0; i < c.orders.size(); ++i) s.bindings.push_back(appBinding(static_cast<int>(i) + 1, "App", c.orders[i]));
        const auto edit = ShortcutEditing::assignShortcut(s, exampleApp("New"), 12, "Q", base, numbered(50));
        auto bindings = edit.settingsAfter(s).bindings;
        EXPECT_EQ(bindings.back().displayOrder, c.next) << c.orders.size();
        // However full the range, the new binding is shown after the others.
        sortAppBindingsByDisplayOrder(bindings);
        // With orders {largest, 0} the new binding ties with the first one, so this also relies on
        // the sort to place it last among equals.
        EXPECT_EQ(bindings.back().id, numbered(50));
    }
}

TEST(ShortcutEditingTests, SetsAndClearsTheGlobalShortcuts) {
    // Pointers to members let one loop read and write the key and layer fields of whichever
    // shortcut the row names.
    struct Case {
        GlobalShortcut shortcut;
        std::optional<KeyBinding> AppSettings::*key;
        HyperShortcutLayer AppSettings::*layer;
        std::string setting;
    };
    const Case cases[] = {
        {GlobalShortcut::cycleAppWindows, &AppSettings::cycleAppWindowsShortcut, &AppSettings::cycleAppWindowsShortcutLayer,
         "cycleAppWindowsShortcut"},
        {GlobalShortcut::cycleWorkspaceWindows, &AppSettings::cycleWorkspaceWindowsShortcut,
         &AppSettings::cycleWorkspaceWindowsShortcutLayer, "cycleWorkspaceWindowsShortcut"},
        {GlobalShortcut::windowHistoryBack, &AppSettings::windowHistoryBackShortcut, &AppSettings::windowHistoryBackShortcutLayer,
         "windowHistoryBackShortcut"},
        {GlobalShortcut::windowHistoryForward, &AppSettings::windowHistoryForwardShortcut,
         &AppSettings::windowHistoryForwardShortcutLayer, "windowHistoryForwardShortcut"},
    };
    for (const auto& c : cases) {
        const AppSettings before;
        const auto set = ShortcutEditing::setGlobalShortcut(before, c.shortcut, KeyBinding{50, "`"}, second);
        EXPECT_EQ(stepsOf(set), "assign assign save " + c.setting + "=changed");
        AppSettings expected = before;
        expected.*c.key = KeyBinding{50, "`"};
        // The first step already holds the new key but still the old layer; the layer follows in
        // the second step.
        EXPECT_EQ(std::get<ShortcutEdit::Assign>(set.steps[0]).settings, expected);
        expected.*c.layer = second;
        EXPECT_EQ(set.settingsAfter(before), expected);

        // The second layer is passed along with no key, yet the result must equal the untouched
        // defaults. Clearing therefore resets the layer too and ignores the one it is given.
        const auto cleared = ShortcutEditing::setGlobalShortcut(expected, c.shortcut, std::nullopt, second);
        EXPECT_EQ(stepsOf(cleared), "assign assign save " + c.setting + "=removed");
        EXPECT_EQ(cleared.settingsAfter(expected), before) << c.setting;
    }
}

TEST(ShortcutEditingTests, ReplacesOnlyTheFolderOfAKnownDestination) {
    const AppSettings before = editedProfile();
    const FinderFolderReference moved{{9, 9}, FileURL::fromPath("/home/me/Moved", true)};
    const auto edit = ShortcutEditing::updateDestinationFolderReference(before, moved, numbered(3));
    EXPECT_EQ(stepsOf(edit), "assign save");
    // Comparing the whole settings shows that the name and key of the first match stay, and that
    // the copy with the same id keeps its old folder.
    AppSettings expected = before;
    expected.destinationBindings[0].folder = moved;
    EXPECT_EQ(edit.settingsAfter(before), expected);
    // An unknown id gives no steps, whereas saveDestinationBinding would append a record for it.
    EXPECT_EQ(stepsOf(ShortcutEditing::updateDestinationFolderReference(before, moved, numbered(99))), "");
}

}  // namespace
}  // namespace torvane::shortcut_editing_tests

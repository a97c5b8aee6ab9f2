/*
 * Checks how clashing shortcuts are found and described, which keys count as reserved, and how
 * bindings and groups are sorted for display. Small builders turn a number into a record with a
 * recognisable ID, clashingProfile() combines such records into one profile, and conflict() builds
 * the expected results to compare with what shortcutConflicts() returns. The numbers link the two
 * sides, so changing one in the profile means changing it in the expected list as well.
 */
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "Settings/AppSettings.hpp"
#include "Settings/SettingsTestSupport.hpp"
#include "Settings/ShortcutConflicts.hpp"
#include "Settings/ShortcutDisplayOrder.hpp"

namespace torvane::shortcut_conflicts_tests {
namespace {

using testing::numbered;
constexpr auto base = HyperShortcutLayer::base;
constexpr auto second = HyperShortcutLayer::second;
// Has to match the default modifiers of AppSettings, since the profiles here leave them alone. It
// appears as ⌘⌃⌥ in the conflict IDs.
const ShortcutModifierSet hyper{.command = true, .control = true, .option = true, .shift = false};

// The number goes into both the record ID and the bundle identifier, so two bindings named "Mail"
// still stand for different apps.
AppBinding appBinding(int number, std::string name, KeyBinding key, HyperShortcutLayer layer, std::int64_t displayOrder) {
    return AppBinding{numbered(number), AppIdentity{"com.example." + std::to_string(number), std::nullopt, std::move(name)},
                      std::move(key), layer, false, displayOrder, MinimizedWindowPolicy::ignoreWhenCycling};
}

DestinationBinding destination(int number, std::string name, std::optional<KeyBinding> key) {
    return DestinationBinding{numbered(number), std::move(name), std::move(key), base,
                              FinderFolderReference{{1}, FileURL::fromPath("/home/me/" + std::to_string(number), true)}};
}

// Layer and display order keep their defaults; the sorting test sets the order itself.
AppShortcutGroup group(int number, std::string name, std::optional<KeyBinding> key) {
    AppShortcutGroup group;
    group.id = numbered(number);
    group.name = std::move(name);
    group.keyBinding = std::move(key);
    return group;
}

// The callback fills in the owners. Owners it leaves out stay at their defaults, so an unexpected
// one in the result makes the comparison fail.
ShortcutConflict conflict(KeyBinding key, HyperShortcutLayer layer, const std::function<void(ShortcutConflict&)>& fill) {
    ShortcutConflict conflict;
    conflict.keyBinding = std::move(key);
    conflict.modifiers = hyper;
    conflict.layer = layer;
    fill(conflict);
    return conflict;
}

// Every kind of owner, clashing: app bindings among themselves and with a destination, a
// destination with a group and a global shortcut, two global shortcuts, app bindings with the
// layout action key, reserved keys and the unusable second layer.
AppSettings clashingProfile() {
    AppSettings s;
    // Stored order and display order differ on purpose: on key 0 the stored order is Mail, Safari,
    // Mail, while display orders 2, 1 and 5 put Safari first. "Alone" has key 45 to itself and
    // must not be reported.
    s.bindings = {
        appBinding(1, "Mail", {0, "A"}, base, 2),        appBinding(2, "Safari", {0, "a"}, base, 1),
        appBinding(3, "Mail", {0, "A"}, base, 5),        appBinding(4, "Terminal", {49, "Space"}, base, 0),
        appBinding(5, "Notes", {3, "F"}, second, 3),     appBinding(6, "Music", {11, "B"}, second, 4),
        appBinding(11, "Finder", {49, "Space"}, second, 6), appBinding(12, "Alone", {45, "N"}, base, 7),
    };
    s.destinationBindings = {destination(7, "Docs", KeyBinding{0, "A"}), destination(8, "Downloads", KeyBinding{13, "W"}),
                             destination(13, "Keyless", std::nullopt)};
    s.shortcutGroups = {group(9, "Work", KeyBinding{13, "W"}), group(10, "Play", std::nullopt)};
    s.cycleAppWindowsShortcut = KeyBinding{13, "W"};
    s.cycleWorkspaceWindowsShortcut = KeyBinding{24, "="};
    // Back and forward share key 33, a clash between two global shortcuts with no record involved.
    s.windowHistoryBackShortcut = KeyBinding{33, "["};
    s.windowHistoryForwardShortcut = KeyBinding{33, "["};
    s.layoutActionKey = LayoutActionKeySelection::custom({3, "F"});
    return s;
}

// Conflicts come by key code and then by layer, base before second, as the two entries for key 49
// show.
TEST(ShortcutConflictsTests, ReportsEveryClashInKeyAndLayerOrder) {
    const std::string off = "Second shortcut layer is off";
    // The layout action key alone on the base layer has one owner, hence no conflict there.
    const std::vector<ShortcutConflict> expected{
        conflict({0, "a"}, base,
                 [](auto& c) {
                     // Names follow the display order, and so does the label of the conflict's
                     // key: it is "a" because Safari, shown first, was stored with that label.
                     c.appNames = {"Safari", "Mail", "Mail"};
                     // The IDs are not in the order of the names: the first ID belongs to a Mail
                     // binding while the first name is Safari. The two lists can't be paired by
                     // index.
                     c.bindingIDs = {numbered(1), numbered(2), numbered(3)};
                     c.destinationNames = {"Docs"};
                     c.destinationBindingIDs = {numbered(7)};
                 }),
        conflict({3, "F"}, second,
                 [&](auto& c) {
                     c.appNames = {"Notes"};
                     c.bindingIDs = {numbered(5)};
                     c.reservedShortcutNames = {off, "Layout action key"};
                 }),
        conflict({11, "B"}, second,
                 [&](auto& c) {
                     c.appNames = {"Music"};
                     c.bindingIDs = {numbered(6)};
                     // One binding is enough for a conflict here, because the second layer is off
                     // and that counts as an owner.
                     c.reservedShortcutNames = {off};
                 }),
        conflict({13, "W"}, base,
                 [](auto& c) {
                     c.destinationNames = {"Downloads"};
                     c.destinationBindingIDs = {numbered(8)};
                     c.groupNames = {"Work"};
                     c.groupIDs = {numbered(9)};
                     c.includesCycleAppWindowsShortcut = true;
                 }),
        conflict({24, "="}, base,
                 [](auto& c) {
                     // Key 24 belongs to a layout control, so a single global shortcut on it
                     // already clashes.
                     c.reservedShortcutNames = {"Resize"};
                     c.includesCycleWorkspaceWindowsShortcut = true;
                 }),
        conflict({33, "["}, base,
                 [](auto& c) {
                     c.includesWindowHistoryBackShortcut = true;
                     c.includesWindowHistoryForwardShortcut = true;
                 }),
        conflict({49, "Space"}, base,
                 [](auto& c) {
                     c.appNames = {"Terminal"};
                     c.bindingIDs = {numbered(4)};
                     c.reservedShortcutNames = {"Workspace"};
                 }),
        conflict({49, "Space"}, second,
                 [&](auto& c) {
                     c.appNames = {"Finder"};
                     c.bindingIDs = {numbered(11)};
                     c.reservedShortcutNames = {off, "Workspace"};
                 }),
    };

    const auto conflicts = shortcutConflicts(clashingProfile());
    // The loop below indexes both lists by the same position, so a difference in length has to end
    // the test first.
    ASSERT_EQ(conflicts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(conflicts[i], expected[i]) << i;

    const std::string id1 = numbered(1).text(), id2 = numbered(2).text(), id3 = numbered(3).text();
    // The parts are key code, layer, modifiers, reserved names, four flags for the global
    // shortcuts, then the IDs of bindings, destinations and groups. Empty parts keep their colons,
    // so a position always means the same thing.
    EXPECT_EQ(conflicts[0].id(), "0:base:⌘⌃⌥::false:false:false:false:" + id1 + "," + id2 + "," + id3 + ":" + numbered(7).text() + ":");
    // The ID puts "Layout action key" before the layer's text, although reservedShortcutNames
    // holds them the other way round.
    EXPECT_EQ(conflicts[1].id(), "3:second:⌘⌃⌥:Layout action key,Second shortcut layer is off:false:false:false:false:" +
                                     numbered(5).text() + "::");
    EXPECT_EQ(conflicts[3].id(), "13:base:⌘⌃⌥::true:false:false:false::" + numbered(8).text() + ":" + numbered(9).text());
    EXPECT_EQ(conflicts[5].id(), "33:base:⌘⌃⌥::false:false:true:true:::");
}

TEST(ShortcutConflictsTests, FindsNothingWhereEveryKeyHasOneOwner) {
    AppSettings s;
    // Layout control keys are reserved only while layouts are on; switching them off leaves the
    // shortcuts themselves to compare.
    s.isLayoutEnabled = false;
    EXPECT_TRUE(shortcutConflicts(s).empty());
    // The same key on two layers is no clash. The second layer has to be on for that, or Notes
    // would conflict with the layer being off.
    s.bindings = {appBinding(1, "Mail", {0, "A"}, base, 0), appBinding(2, "Notes", {0, "A"}, second, 1)};
    s.isSecondHyperLayerEnabled = true;
    // Records without a key own nothing and therefore can't clash.
    s.destinationBindings = {destination(3, "Docs", std::nullopt)};
    s.shortcutGroups = {group(4, "Work", std::nullopt)};
    EXPECT_TRUE(shortcutConflicts(s).empty());
}

// Being reserved is narrower than being in conflict: it concerns the keys that control layouts, on
// either layer.
TEST(ShortcutConflictsTests, ReservesOnlyLayoutControlKeys) {
    const AppSettings s = clashingProfile();
    struct Case {
        std::uint32_t keyCode;
        HyperShortcutLayer layer;
        bool reserved;
    };
    // Key 11 on the second layer and key 0 on the base layer both appear among the conflicts, yet
    // neither is reserved. The switched-off layer and other bindings don't count here, while the
    // custom layout action key 3 does.
    const Case cases[] = {
        {49, base, true},   {49, second, true}, {24, second, true}, {3, base, true},    {3, second, true},
        {11, second, false}, {0, base, false},  {13, base, false},  {33, base, false},  {99, base, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isReservedShortcut(s, c.keyCode, c.layer), c.reserved) << c.keyCode << rawValue(c.layer);

    AppSettings withoutLayouts = s;
    // Frees the fixed key 49 as well as the chosen key 3.
    withoutLayouts.isLayoutEnabled = false;
    EXPECT_FALSE(isReservedShortcut(withoutLayouts, 49, base));
    EXPECT_FALSE(isReservedShortcut(withoutLayouts, 3, base));
}

TEST(ShortcutConflictsTests, SortsByDisplayOrderKeepingStoredOrderForTies) {
    // Orders 3, 1, 3, 2, -7, 0 sort to Z, W, X, Y and then A before B, which tie at 3 and keep
    // their stored order.
    std::vector<AppBinding> bindings{appBinding(1, "A", {0, "A"}, base, 3), appBinding(2, "X", {0, "A"}, base, 1),
                                     appBinding(3, "B", {0, "A"}, base, 3), appBinding(4, "Y", {0, "A"}, base, 2),
                                     appBinding(5, "Z", {0, "A"}, base, -7), appBinding(6, "W", {0, "A"}, base, 0)};
    sortAppBindingsByDisplayOrder(bindings);
    std::vector<std::string> names;
    for (const auto& binding : bindings) names.push_back(binding.app.fallbackName);
    EXPECT_EQ(names, (std::vector<std::string>{"Z", "W", "X", "Y", "A", "B"}));

    std::vector<AppShortcutGroup> groups{group(1, "A", std::nullopt), group(2, "B", std::nullopt), group(3, "C", std::nullopt)};
    groups[0].displayOrder = 5;
    // The smallest possible value would overflow in a comparison done by subtraction, such as 5
    // minus this; it has to sort first.
    groups[1].displayOrder = std::numeric_limits<std::int64_t>::min();
    groups[2].displayOrder = 5;
    sortShortcutGroupsByDisplayOrder(groups);
    EXPECT_EQ(groups[0].name + groups[1].name + groups[2].name, "BAC");
}

}  // namespace
}  // namespace torvane::shortcut_conflicts_tests

/*
 * Checks how ShortcutTopology gathers the holders of every shortcut key from the settings into one
 * ordered list, and how it answers questions about a key from that list. An entry joins an owner,
 * a key and a layer. Bindings, destinations, groups and global shortcuts come first, then markers
 * for a second layer that cannot be used, then the layout keys and last the temporary shortcuts
 * passed in. The tests compare whole lists, so order counts as much as content.
 */
#include <gtest/gtest.h>

#include "Settings/AppSettings.hpp"
#include "Settings/SettingsTestSupport.hpp"
#include "Settings/ShortcutTopology.hpp"

namespace torvane::shortcut_topology_tests {
namespace {

using testing::exampleApp;
using testing::numbered;
using Owner = ShortcutTopology::Owner;
using Entry = ShortcutTopology::Entry;
constexpr auto base = HyperShortcutLayer::base;
constexpr auto second = HyperShortcutLayer::second;

AppBinding appBinding(int number, std::string name, KeyBinding key, HyperShortcutLayer layer, std::int64_t displayOrder) {
    return AppBinding{numbered(number), exampleApp(name), std::move(key), layer, false,
                      displayOrder, MinimizedWindowPolicy::ignoreWhenCycling};
}

// Name and key are optional because both have a rule of their own: without a name the folder
// supplies one, and without a key the destination gets no entry.
DestinationBinding destination(int number, std::optional<std::string> name, std::optional<KeyBinding> key, std::string folder,
                               HyperShortcutLayer layer = base) {
    return DestinationBinding{numbered(number), std::move(name), std::move(key), layer,
                              FinderFolderReference{{1, 2, 3}, FileURL::fromPath(folder, true)}};
}

AppShortcutGroup group(int number, std::string name, std::optional<KeyBinding> key, std::int64_t displayOrder,
                       HyperShortcutLayer layer = base) {
    AppShortcutGroup group;
    group.id = numbered(number);
    group.name = std::move(name);
    group.keyBinding = std::move(key);
    group.shortcutLayer = layer;
    group.displayOrder = displayOrder;
    return group;
}

// With layouts off the reserved keys vanish, so a test sees only the entries that it sets up
// itself.
AppSettings layoutOff() {
    AppSettings settings;
    settings.isLayoutEnabled = false;
    return settings;
}

// Each key is listed for the base layer and directly after it for the second, so the five fixed
// keys give ten entries and the four Vim keys add eight more behind them.
std::vector<Entry> reservedEntries(bool withVim) {
    std::vector<std::pair<KeyBinding, std::string>> keys{
        {{49, "Space"}, "Workspace"}, {{36, "Return"}, "Tidy Up"}, {{29, "0"}, "Center"}, {{27, "-"}, "Resize"}, {{24, "="}, "Resize"}};
    if (withVim) {
        // Only the first element spells out std::pair; it fixes the element type that the other
        // braces are converted to.
        for (auto [code, key] : {std::pair{4u, "H"}, {38u, "J"}, {40u, "K"}, {37u, "L"}}) keys.push_back({{code, key}, "Vim navigation"});
    }
    std::vector<Entry> entries;
    for (const auto& [key, name] : keys) {
        entries.push_back({Owner::reserved(name), key, base});
        entries.push_back({Owner::reserved(name), key, second});
    }
    return entries;
}

TEST(ShortcutTopologyTests, WithoutShortcutsHoldsOnlyTheLayoutKeys) {
    EXPECT_TRUE(ShortcutTopology::build(layoutOff()).entries.empty());

    AppSettings settings;
    EXPECT_EQ(ShortcutTopology::build(settings).entries, reservedEntries(false));

    settings.layoutActionKey = LayoutActionKeySelection::custom({3, "F"});
    // A custom action key takes both layers, like the reserved keys, and is listed ahead of them.
    std::vector<Entry> expected{{Owner::layoutActionKey(), {3, "F"}, base}, {Owner::layoutActionKey(), {3, "F"}, second}};
    for (const auto& entry : reservedEntries(false)) expected.push_back(entry);
    EXPECT_EQ(ShortcutTopology::build(settings).entries, expected);

    // The action key belongs to the layout controls: with layouts off it holds nothing.
    AppSettings off = layoutOff();
    off.layoutActionKey = LayoutActionKeySelection::custom({3, "F"});
    EXPECT_TRUE(ShortcutTopology::build(off).entries.empty());
}

TEST(ShortcutTopologyTests, CollectsEveryOwnerInItsOrder) {
    AppSettings s;
    // Bindings are listed by display order, not as stored: Music at -2, Notes at 1, then Mail and
    // Safari, which tie at 3 and stay in stored order. Mail and Safari also share key code 0, and
    // both keep their entry, since a conflict is reported and not resolved.
    s.bindings = {appBinding(1, "Mail", {0, "A"}, base, 3), appBinding(2, "Notes", {11, "B"}, second, 1),
                  appBinding(3, "Safari", {0, "a"}, base, 3), appBinding(4, "Music", {46, "M"}, second, -2)};
    // Destinations stay in stored order, and the one without a key is dropped. Names are trimmed,
    // so "  Docs \n" becomes Docs. A blank name gives way to the trimmed folder name, here
    // Projects, and if that is blank too, as for the last one, to the word Folder.
    s.destinationBindings = {destination(5, "  Docs \n", KeyBinding{2, "D"}, "/home/me/Documents"),
                             destination(6, std::nullopt, std::nullopt, "/home/me/Unkeyed"),
                             destination(7, "   ", KeyBinding{11, "B"}, "/home/me/ Projects ", second),
                             destination(8, std::nullopt, KeyBinding{15, "R"}, "/home/me/ ")};
    // Groups are sorted by display order, which puts id 11 before id 9, and the keyless one is
    // left out despite its order 0. Unlike a destination's name, " Work " keeps its spaces; only a
    // wholly blank name is replaced.
    s.shortcutGroups = {group(9, " Work ", KeyBinding{13, "W"}, 2), group(10, "Keyless", std::nullopt, 0),
                        group(11, " \t", KeyBinding{17, "T"}, 1, second)};
    s.cycleAppWindowsShortcut = KeyBinding{50, "`"};
    s.cycleAppWindowsShortcutLayer = second;
    s.windowHistoryBackShortcut = KeyBinding{33, "["};
    s.windowHistoryForwardShortcut = KeyBinding{30, "]"};
    s.layoutActionKey = LayoutActionKeySelection::custom({3, "F"});
    s.usesVimNavigationKeys = true;
    // It uses the same key code as the group with id 11 but on the base layer, so the two do not
    // meet.
    const Entry temporary{Owner::temporaryShortcut(numbered(12), "Terminal"), {17, "T"}, base};

    const std::string off = "Second shortcut layer is off";
    // Key code 11 on the second layer is held by both Notes and Projects, yet gets a single
    // marker. The markers follow the order in which the codes first appear: 46, 11, 17, 50.
    std::vector<Entry> expected{
        {Owner::appBinding(numbered(4), "Music"), {46, "M"}, second},
        {Owner::appBinding(numbered(2), "Notes"), {11, "B"}, second},
        {Owner::appBinding(numbered(1), "Mail"), {0, "A"}, base},
        {Owner::appBinding(numbered(3), "Safari"), {0, "a"}, base},
        {Owner::destinationBinding(numbered(5), "Docs"), {2, "D"}, base},
        {Owner::destinationBinding(numbered(7), "Projects"), {11, "B"}, second},
        {Owner::destinationBinding(numbered(8), "Folder"), {15, "R"}, base},
        {Owner::shortcutGroup(numbered(11), "Shortcut Group"), {17, "T"}, second},
        {Owner::shortcutGroup(numbered(9), " Work "), {13, "W"}, base},
        {Owner::cycleAppWindows(), {50, "`"}, second},
        {Owner::windowHistoryBack(), {33, "["}, base},
        {Owner::windowHistoryForward(), {30, "]"}, base},
        // One marker per key code on the unusable layer, with the key of its first holder.
        {Owner::secondLayerUnavailable(off), {46, "M"}, second},
        {Owner::secondLayerUnavailable(off), {11, "B"}, second},
        {Owner::secondLayerUnavailable(off), {17, "T"}, second},
        {Owner::secondLayerUnavailable(off), {50, "`"}, second},
        {Owner::layoutActionKey(), {3, "F"}, base},
        {Owner::layoutActionKey(), {3, "F"}, second},
    };
    for (const auto& entry : reservedEntries(true)) expected.push_back(entry);
    expected.push_back(temporary);

    EXPECT_EQ(ShortcutTopology::build(s, {temporary}).entries, expected);

    // Index 1 is missing because that destination has no key; the others keep their stored order.
    const std::vector<DestinationBinding> assigned{s.destinationBindings[0], s.destinationBindings[2], s.destinationBindings[3]};
    EXPECT_EQ(assignedDestinationBindings(s), assigned);
}

TEST(ShortcutTopologyTests, MarksSecondLayerShortcutsOnlyWhileTheLayerIsUnusable) {
    struct Case {
        bool isSecondHyperLayerEnabled;
        bool usesInternalHyperKey;
        bool shiftInChord;
        std::optional<std::string> reason;
    };
    // Each of the first three rows breaks one condition and keeps the other two: the layer is
    // enabled, the built-in Hyper key is in use, and the chord has no Shift. The last row meets
    // all three, so no marker is expected.
    const Case cases[] = {
        {false, true, false, "Second shortcut layer is off"},
        {true, false, false, "Second shortcut layer requires the built-in Hyper key"},
        {true, true, true, "Second shortcut layer is unavailable while app shortcuts include Shift"},
        {true, true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        AppSettings s;
        s.isSecondHyperLayerEnabled = c.isSecondHyperLayerEnabled;
        s.usesInternalHyperKey = c.usesInternalHyperKey;
        s.appShortcutModifiers.shift = c.shiftInChord;
        // Both keys have code 0 but different labels, A and Q. They must count as one key with two
        // owners and one marker, so the code alone identifies a key.
        s.bindings = {appBinding(1, "Mail", {0, "A"}, second, 0), appBinding(2, "Notes", {0, "Q"}, second, 1)};
        s.layoutActionKey = LayoutActionKeySelection::custom({3, "F"});
        std::vector<Owner> expected{Owner::appBinding(numbered(1), "Mail"), Owner::appBinding(numbered(2), "Notes")};
        // The marker follows the real owners of the key, and there is one although two bindings
        // sit on it.
        if (c.reason) expected.push_back(Owner::secondLayerUnavailable(*c.reason));
        EXPECT_EQ(ShortcutTopology::build(s).owners(0, second), expected) << c.reason.value_or("available");
        // The layout keys sit on the second layer by design and are never marked.
        EXPECT_EQ(ShortcutTopology::build(s).owners(3, second), std::vector<Owner>{Owner::layoutActionKey()});
        EXPECT_EQ(ShortcutTopology::build(s).owners(49, second), std::vector<Owner>{Owner::reserved("Workspace")});
    }
}

TEST(ShortcutTopologyTests, AnswersWhetherAKeyIsFree) {
    AppSettings s = layoutOff();
    // Docs sits on the second layer. If that layer were off, its key would also hold a marker, and
    // with two owners it would no longer be available to Docs.
    s.isSecondHyperLayerEnabled = true;
    s.bindings = {appBinding(1, "Mail", {0, "A"}, base, 0)};
    s.destinationBindings = {destination(2, "Docs", KeyBinding{2, "D"}, "/home/me/Documents", second)};
    const auto topology = ShortcutTopology::build(s);
    const auto mail = Owner::appBinding(numbered(1), "Mail");
    const auto docs = Owner::destinationBinding(numbered(2), "Docs");
    struct Case {
        std::uint32_t keyCode;
        HyperShortcutLayer layer;
        std::optional<Owner> owner;
        bool available;
    };
    // A key is free if nobody holds it on that layer or if the asker is its only holder. The asker
    // must match in kind, id and name, so "Mail 2" and a group with id 1 are both refused the key
    // held by Mail. Layers are separate: code 0 is taken on the base layer and free on the second.
    const Case cases[] = {
        {0, base, mail, true},
        {0, base, Owner::appBinding(numbered(1), "Mail 2"), false},
        {0, base, Owner::shortcutGroup(numbered(1), "Mail"), false},
        {0, base, std::nullopt, false},
        {0, second, std::nullopt, true},
        {2, second, docs, true},
        {2, base, std::nullopt, true},
        {9, base, std::nullopt, true},
    };
    for (const auto& c : cases) EXPECT_EQ(topology.isAvailable(c.keyCode, c.layer, c.owner), c.available) << c.keyCode;

    // Two owners on one key: even one of them asking finds it taken.
    const auto crowded = ShortcutTopology::build(s, {{Owner::temporaryShortcut(numbered(3), "Mail"), {0, "Z"}, base}});
    EXPECT_FALSE(crowded.isAvailable(0, base, mail));
    EXPECT_EQ(crowded.owners(0, base), (std::vector<Owner>{mail, Owner::temporaryShortcut(numbered(3), "Mail")}));
}

}  // namespace
}  // namespace torvane::shortcut_topology_tests

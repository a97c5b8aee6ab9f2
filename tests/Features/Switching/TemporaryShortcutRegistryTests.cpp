/*
 * Checks the registry of temporary shortcuts as a plain value, with no desktop or event loop.
 * Small builders make ids, keys, window fingerprints and shortcuts for two fixed process ids, and
 * each test fills a registry through upsert before querying it. The queries build on one another:
 * target matching decides which shortcut belongs to a window or app, and that shortcut's own key
 * is then left out of the conflicts when free keys are worked out. Settings enter as an argument,
 * so configured app shortcuts and temporary ones are weighed together without being stored
 * together.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Switching/TemporaryShortcutRegistry.hpp"
#include "OS/KeyCodes.hpp"

namespace torvane::temporary_shortcut_registry_tests {
namespace {

constexpr os::ProcessID safari = 610;
constexpr os::ProcessID notes = 620;

// Puts the number in the last byte and leaves the rest zero, so ids are distinct for 0 to 255 and
// wrap beyond that: 256 would equal 0.
Uuid numbered(int number) {
    Uuid::Bytes bytes{};
    bytes[15] = static_cast<std::uint8_t>(number);
    return Uuid(bytes);
}

KeyBinding key(os::KeyCode code, std::string name) { return KeyBinding{code, std::move(name)}; }

// The title is a parameter of its own so that two fingerprints can share a window number and
// differ in title, as after a page change.
WindowFingerprint safariWindow(os::WindowID number, std::string title) {
    WindowFingerprint fingerprint;
    fingerprint.ownerPID = safari;
    fingerprint.bundleIdentifier = "com.apple.Safari";
    fingerprint.cgWindowID = number;
    fingerprint.title = std::move(title);
    fingerprint.role = "AXWindow";
    fingerprint.subrole = "AXStandardWindow";
    return fingerprint;
}

// Any process id other than safari yields the name Notes. The bundle identifier is built as
// com.example.Safari, while safariApp() reports com.apple.Safari, so a lookup that compared the
// two would not find the app's own shortcut.
TransientAppShortcut shortcut(int id, os::ProcessID pid, KeyBinding keyBinding,
                              TransientShortcutTarget target = TransientShortcutTarget::app()) {
    const std::string name = pid == safari ? "Safari" : "Notes";
    return TransientAppShortcut{numbered(id), AppIdentity{"com.example." + name, std::nullopt, name},
                                std::move(keyBinding), pid, std::move(target)};
}

// Returns the ids in stored order, which lets the tests check positions as well as membership.
std::vector<Uuid> ids(const TemporaryShortcutRegistry& registry) {
    std::vector<Uuid> result;
    for (const auto& entry : registry.shortcuts) result.push_back(entry.id);
    return result;
}

TEST(TemporaryShortcutRegistryTest, UpsertReplacesInPlaceOrAppends) {
    TemporaryShortcutRegistry registry;
    registry.upsert(shortcut(1, safari, key(os::vk::k, "K")));
    registry.upsert(shortcut(2, notes, key(os::vk::n, "N")));
    registry.upsert(shortcut(3, safari, key(os::vk::j, "J")));

    // Id 1 exists already, so its key changes from K to L while it keeps the first place;
    // appending it anew would give the order 2, 3, 1.
    registry.upsert(shortcut(1, safari, key(os::vk::l, "L")));
    EXPECT_EQ(ids(registry), (std::vector<Uuid>{numbered(1), numbered(2), numbered(3)}));
    EXPECT_EQ(registry.shortcuts.front().keyBinding, key(os::vk::l, "L"));
    ASSERT_TRUE(registry.shortcut(numbered(1)));
    EXPECT_EQ(registry.shortcut(numbered(1))->keyBinding.key, "L");
    // An unknown id gives a null pointer, so callers must test the result before using it.
    EXPECT_EQ(registry.shortcut(numbered(9)), nullptr);
}

TEST(TemporaryShortcutRegistryTest, RemovingByIdAndByProcess) {
    TemporaryShortcutRegistry registry;
    registry.upsert(shortcut(1, safari, key(os::vk::k, "K")));
    registry.upsert(shortcut(2, notes, key(os::vk::n, "N")));
    registry.upsert(shortcut(3, safari, key(os::vk::j, "J")));
    registry.upsert(shortcut(4, notes, key(os::vk::m, "M")));

    const auto before = registry;
    // The return value says whether anything was removed. For a process without shortcuts it is
    // false, and the comparison with the copy shows that the contents stay untouched.
    EXPECT_FALSE(registry.removeShortcuts(999));
    EXPECT_EQ(registry, before);

    // Removal by process takes all of its shortcuts, here 1 and 3, and the survivors 2 and 4 keep
    // their relative order.
    EXPECT_TRUE(registry.removeShortcuts(safari));
    EXPECT_EQ(ids(registry), (std::vector<Uuid>{numbered(2), numbered(4)}));

    registry.removeShortcut(numbered(2));
    // Removing an id that is not held does nothing, so callers need not look it up first.
    registry.removeShortcut(numbered(7));
    EXPECT_EQ(ids(registry), (std::vector<Uuid>{numbered(4)}));
}

// Equality compares the whole fingerprint, title included, whereas matches() has to recognise the
// same window after its title changes. Window 77 matches itself under a new title, but window 78
// does not match although its title is the same. An app target and a window target never match
// each other, in either direction.
TEST(TemporaryShortcutRegistryTest, TargetsAreEqualExactlyButMatchLoosely) {
    const auto original = TransientShortcutTarget::window(safariWindow(77, "Start Page"));
    const auto retitled = TransientShortcutTarget::window(safariWindow(77, "News"));
    const auto other = TransientShortcutTarget::window(safariWindow(78, "Start Page"));
    const auto app = TransientShortcutTarget::app();

    EXPECT_NE(original, retitled);
    EXPECT_TRUE(original.matches(retitled));
    EXPECT_FALSE(original.matches(other));
    EXPECT_FALSE(app.matches(original));
    EXPECT_FALSE(original.matches(app));
    EXPECT_TRUE(app.matches(TransientShortcutTarget::app()));
    EXPECT_EQ(rawValue(original.kind), "window");
}

TEST(TemporaryShortcutRegistryTest, LookupsByProcessAndTarget) {
    TemporaryShortcutRegistry registry;
    registry.upsert(shortcut(1, notes, key(os::vk::n, "N")));
    registry.upsert(shortcut(2, safari, key(os::vk::k, "K"), TransientShortcutTarget::window(safariWindow(77, "Start"))));
    registry.upsert(shortcut(3, safari, key(os::vk::j, "J")));

    struct Case {
        const char* name;
        os::ProcessID pid;
        TransientShortcutTarget target;
        std::optional<Uuid> found;
    };
    const std::vector<Case> cases{
        {"the window, retitled", safari, TransientShortcutTarget::window(safariWindow(77, "News")), numbered(2)},
        {"another window of the app", safari, TransientShortcutTarget::window(safariWindow(78, "Start")), std::nullopt},
        {"the app", safari, TransientShortcutTarget::app(), numbered(3)},
        {"the app of another process", notes, TransientShortcutTarget::app(), numbered(1)},
        {"the pinned window asked for under another process", notes, TransientShortcutTarget::window(safariWindow(77, "Start")),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registry.shortcutID(c.pid, c.target), c.found);
    }
    // Shortcut 2 comes first for this process but is bound to a window, so the search has to pass
    // over it and return 3.
    EXPECT_EQ(registry.appShortcutID(safari), numbered(3));
    EXPECT_EQ(registry.appShortcutID(999), std::nullopt);

    TemporaryShortcutRegistry windowsOnly;
    windowsOnly.upsert(shortcut(2, safari, key(os::vk::k, "K"), TransientShortcutTarget::window(safariWindow(77, "Start"))));
    EXPECT_EQ(windowsOnly.appShortcutID(safari), std::nullopt) << "a window shortcut is no app shortcut";
    EXPECT_EQ(windowsOnly.shortcutID(safari, TransientShortcutTarget::app()), std::nullopt);
}

// The topology lists temporary shortcuts next to configured ones for conflict checks. The entries
// follow registry order, carry the shortcut's id and fallback app name as owner, and sit on the
// base layer, which is why a key used on the second layer alone does not clash.
TEST(TemporaryShortcutRegistryTest, TopologyEntriesCountOnTheBaseLayerUnderTheAppName) {
    TemporaryShortcutRegistry registry;
    registry.upsert(shortcut(1, notes, key(os::vk::n, "N")));
    registry.upsert(shortcut(2, safari, key(os::vk::k, "K")));
    EXPECT_EQ(registry.topologyEntries(),
              (std::vector<ShortcutTopology::Entry>{
                  {ShortcutTopology::Owner::temporaryShortcut(numbered(1), "Notes"), key(os::vk::n, "N"),
                   HyperShortcutLayer::base},
                  {ShortcutTopology::Owner::temporaryShortcut(numbered(2), "Safari"), key(os::vk::k, "K"),
                   HyperShortcutLayer::base}}));
}

// Settings with an app shortcut on M (base layer) and one on P (second layer only).
AppSettings configured() {
    AppSettings settings;
    settings.bindings.push_back(AppBinding{.id = numbered(40), .app = AppIdentity{"com.example.Mail", std::nullopt, "Mail"},
                                           .keyBinding = key(os::vk::m, "M")});
    settings.bindings.push_back(AppBinding{.id = numbered(41), .app = AppIdentity{"com.example.Photos", std::nullopt, "Photos"},
                                           .keyBinding = key(os::vk::p, "P"),
                                           .shortcutLayer = HyperShortcutLayer::second});
    return settings;
}

// A key is available when it is an allowed candidate and nothing else holds it on the base layer.
// The excluded id lifts only that temporary shortcut's own claim: with id 1 excluded K becomes
// free, but M stays taken because a configured app shortcut holds it.
TEST(TemporaryShortcutRegistryTest, KeyAvailability) {
    TemporaryShortcutRegistry registry;
    registry.upsert(shortcut(1, safari, key(os::vk::k, "K")));

    struct Case {
        const char* name;
        std::uint32_t keyCode;
        std::optional<Uuid> excluding;
        bool available;
    };
    const std::vector<Case> cases{
        {"an unused key", os::vk::j, std::nullopt, true},
        {"a key an app shortcut holds on the base layer", os::vk::m, std::nullopt, false},
        {"a key an app shortcut holds on the second layer only", os::vk::p, std::nullopt, true},
        {"another temporary shortcut's key", os::vk::k, std::nullopt, false},
        {"a shortcut's own key, reassigned", os::vk::k, numbered(1), true},
        {"an app shortcut's key, excluding a temporary shortcut", os::vk::m, numbered(1), false},
        {"an id the registry does not hold ignores nothing", os::vk::k, numbered(9), false},
        {"an excluded key", os::vk::space, std::nullopt, false},
        {"a key outside the key table", os::vk::f18, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registry.isKeyAvailable(c.keyCode, configured(), c.excluding), c.available);
    }
}

RunningAppSnapshot safariApp() {
    RunningAppSnapshot app;
    app.localizedName = "Safari";
    app.bundleIdentifier = "com.apple.Safari";
    app.processIdentifier = safari;
    return app;
}

SelectedWindow safariSelectedWindow(os::WindowID number, std::string title) {
    WindowSnapshot window;
    window.ownerPID = safari;
    window.cgWindowID = number;
    window.title = std::move(title);
    window.role = "AXWindow";
    window.subrole = "AXStandardWindow";
    return SelectedWindow{window, safariApp()};
}

// Compares key codes alone, so the key's display name plays no part.
bool offers(const std::vector<KeyBinding>& keys, os::KeyCode code) {
    return std::ranges::any_of(keys, [&](const KeyBinding& binding) { return binding.keyCode == code; });
}

TEST(TemporaryShortcutRegistryTest, CandidateKeysForATarget) {
    const auto all = KeyBinding::temporaryShortcutKeyCandidates();
    // With no shortcuts and default settings nothing is taken, so the full candidate list comes
    // back in its own order.
    EXPECT_EQ(TemporaryShortcutRegistry{}.availableKeys(AppSettings{}, safariApp(), std::nullopt), all);

    TemporaryShortcutRegistry registry;
    registry.upsert(shortcut(1, safari, key(os::vk::k, "K")));  // Safari's app shortcut
    // The fingerprint is derived from a selected window by the same conversion the lookup side
    // would need, rather than written by hand, so number, title and roles agree with the window
    // passed in below.
    registry.upsert(shortcut(2, safari, key(os::vk::j, "J"),
                             TransientShortcutTarget::window(windowFingerprint(safariSelectedWindow(77, "Start")))));
    registry.upsert(shortcut(3, notes, key(os::vk::n, "N")));

    struct Case {
        const char* name;
        TemporaryShortcutTargetMode mode;
        std::optional<SelectedWindow> window;
        bool offersK;
        bool offersJ;
    };
    // K and J swap places depending on which shortcut is being reassigned. For pinned window 77 in
    // focusedWindow mode that is the J shortcut, so J is offered and K is taken. For window 78,
    // which has no shortcut, the app's K shortcut is the one to reassign, so K is offered and J is
    // taken. App mode and a missing window also lead to the app shortcut.
    const std::vector<Case> cases{
        {"the pinned window itself", TemporaryShortcutTargetMode::focusedWindow, safariSelectedWindow(77, "Start"),
         false, true},
        {"another window falls back to the app shortcut", TemporaryShortcutTargetMode::focusedWindow,
         safariSelectedWindow(78, "Other"), true, false},
        {"a window in app mode", TemporaryShortcutTargetMode::app, safariSelectedWindow(77, "Start"), true, false},
        {"no window", TemporaryShortcutTargetMode::focusedWindow, std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = configured();
        settings.temporaryShortcutTargetMode = c.mode;
        const auto keys = registry.availableKeys(settings, safariApp(), c.window);
        EXPECT_EQ(offers(keys, os::vk::k), c.offersK);
        EXPECT_EQ(offers(keys, os::vk::j), c.offersJ);
        EXPECT_FALSE(offers(keys, os::vk::n)) << "another app's temporary shortcut";
        EXPECT_FALSE(offers(keys, os::vk::m)) << "an app shortcut on the base layer";
        EXPECT_TRUE(offers(keys, os::vk::p)) << "an app shortcut on the second layer only";
        // Three candidates are missing in each case: N, M, and whichever of J and K is not being
        // reassigned.
        EXPECT_EQ(keys.size(), all.size() - 3);
    }

    // Every candidate taken by a configured shortcut: nothing is offered.
    AppSettings full;
    // Ids start at 100 and step by one so that each binding has its own. The bindings name no
    // layer, like M in configured(), and therefore block the base layer.
    int number = 100;
    for (const auto& candidate : all) {
        full.bindings.push_back(AppBinding{.id = numbered(number++), .app = AppIdentity{std::nullopt, std::nullopt, "App"},
                                           .keyBinding = candidate});
    }
    EXPECT_TRUE(TemporaryShortcutRegistry{}.availableKeys(full, safariApp(), std::nullopt).empty());
}

}  // namespace
}  // namespace torvane::temporary_shortcut_registry_tests

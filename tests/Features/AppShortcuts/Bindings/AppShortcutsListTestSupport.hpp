/*
 * Builds small, predictable values for tests of the app shortcuts list: ids, apps, bindings,
 * groups, conflicts and registration failures. Ids come from plain numbers, so a test can name a
 * binding in a conflict or failure by the number it was made with.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "Foundation/Uuid.hpp"
#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Settings/AppBinding.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationFailure.hpp"
#include "Settings/AppShortcutGroup.hpp"
#include "Settings/ShortcutConflict.hpp"

namespace torvane::testing {

// The n-th fixed id: "00000000-0000-4000-8000-0000000000nn".
inline Uuid uuid(int n) {
    // The number is padded to the twelve digits of the last block, so 7 becomes eleven zeros and a
    // 7. It must not be negative, since a minus sign is no valid digit and the parsed result is
    // dereferenced unchecked.
    const std::string tail = std::to_string(n);
    return *Uuid::parse("00000000-0000-4000-8000-" + std::string(12 - tail.size(), '0') + tail);
}

// A location alone does not make the app known by it; byLocation decides that separately, so tests
// can combine the two.
inline InstalledAppSnapshot installed(std::string name, std::optional<std::string> bundleIdentifier,
                                      std::optional<std::string> location = std::nullopt, bool byLocation = false) {
    InstalledAppSnapshot app;
    app.localizedName = std::move(name);
    app.bundleIdentifier = std::move(bundleIdentifier);
    if (location) app.bundleURL = FileURL::fromPath(*location, true);
    app.usesBundleURLForIdentity = byLocation;
    return app;
}

inline AppIdentity identity(std::string name, std::optional<std::string> bundleIdentifier,
                            std::optional<std::string> location = std::nullopt) {
    return {.bundleIdentifier = std::move(bundleIdentifier),
            .bundleURL = location ? std::optional<FileURL>(FileURL::fromPath(*location, true)) : std::nullopt,
            .fallbackName = std::move(name)};
}

inline AppBinding binding(int id, AppIdentity app, std::string key, std::int64_t displayOrder = 0) {
    // The code is looked up before the key is moved into the binding below.
    const std::uint32_t code = KeyBinding::keyCodesByName().at(key);
    return {.id = uuid(id), .app = std::move(app), .keyBinding = {code, std::move(key)}, .displayOrder = displayOrder};
}

// Without a key the group has no shortcut of its own.
inline AppShortcutGroup group(int id, std::string name, std::vector<AppIdentity> members,
                              std::optional<std::string> key = std::nullopt, std::int64_t displayOrder = 0) {
    AppShortcutGroup g;
    g.id = uuid(id);
    g.name = std::move(name);
    g.members = std::move(members);
    g.displayOrder = displayOrder;
    if (key) g.keyBinding = KeyBinding{KeyBinding::keyCodesByName().at(*key), *key};
    return g;
}

inline ShortcutConflict conflict(std::set<Uuid> bindingIDs, std::set<Uuid> groupIDs = {}) {
    ShortcutConflict c;
    c.bindingIDs = std::move(bindingIDs);
    c.groupIDs = std::move(groupIDs);
    return c;
}

// Tests vary just the owner, so the texts stay empty and the reason is fixed.
inline ShortcutRegistrationFailure failure(ShortcutRegistrationOwner owner) {
    return ShortcutRegistrationFailure{std::move(owner), "", "", ShortcutRegistrationFailureReason::systemRejected};
}

}  // namespace torvane::testing

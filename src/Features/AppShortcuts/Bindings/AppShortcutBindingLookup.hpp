#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Settings/AppBinding.hpp"

namespace torvane {

// Finds the app shortcut of a listed app among the active profile's bindings: by the app's
// identity key, then by its location, then by bundle identifier or (for apps without one) by name.
// Built once per evaluation of the Apps page from the bindings in display order, so the binding
// with the lowest display order is the one an app shows.
class AppShortcutBindingLookup {
public:
    struct Entry {
        AppBinding binding;

        bool operator==(const Entry&) const = default;
    };

    // `bindings` in ascending display order.
    explicit AppShortcutBindingLookup(const std::vector<AppBinding>& bindings);

    std::optional<Entry> entry(const InstalledAppSnapshot& app) const;

    // Every binding under the key that finds the app's entry, in display order: the entry's
    // binding first, then the app's further bindings, which are registered as hot keys too.
    std::vector<AppBinding> bindings(const InstalledAppSnapshot& app) const;

private:
    using Index = std::unordered_map<std::string, std::vector<AppBinding>>;

    // The list of bindings that `entry` takes its first element from, or none.
    const std::vector<AppBinding>* match(const InstalledAppSnapshot& app) const;

    Index byIdentityKey_;
    Index byBundleIdentifier_;
    Index byName_;
};

}  // namespace torvane

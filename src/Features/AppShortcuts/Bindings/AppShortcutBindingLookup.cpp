/*
 * Groups the bindings into three maps, by identity key, by bundle identifier and by name, and
 * answers both queries through one matching step that stops at the first key with a list. Each
 * list keeps the order of the constructor's input, so its first element is the app's entry.
 */
#include "Features/AppShortcuts/Bindings/AppShortcutBindingLookup.hpp"

namespace torvane {
namespace {

const std::vector<AppBinding>* find(const std::unordered_map<std::string, std::vector<AppBinding>>& index,
                                    const std::string& key) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : &found->second;
}

}  // namespace

AppShortcutBindingLookup::AppShortcutBindingLookup(const std::vector<AppBinding>& bindings) {
    for (const auto& binding : bindings) {
        const AppIdentity& app = binding.app;
        byIdentityKey_[app.identityKey()].push_back(binding);
        // A binding with both a location and a bundle identifier enters neither fallback map, so
        // only its identity key can find it.
        if (!app.bundleURL && app.bundleIdentifier) byBundleIdentifier_[*app.bundleIdentifier].push_back(binding);
        if (!app.bundleIdentifier) byName_[app.fallbackName].push_back(binding);
    }
}

const std::vector<AppBinding>* AppShortcutBindingLookup::match(const InstalledAppSnapshot& app) const {
    if (const auto* found = find(byIdentityKey_, app.id())) return found;
    if (app.bundleURL) {
        // A key made from the location alone, so a binding keyed by location is found even when
        // the app's own id takes another form.
        const std::string locationKey = AppIdentity{.bundleIdentifier = std::nullopt, .bundleURL = app.bundleURL, .fallbackName = {}}.identityKey();
        if (const auto* found = find(byIdentityKey_, locationKey)) return found;
    }
    if (app.usesBundleURLForIdentity) {
        // A copy named by its location never takes a binding made for its bundle identifier.
        if (app.bundleIdentifier) return nullptr;
        return find(byName_, app.localizedName);
    }
    if (app.bundleIdentifier) return find(byBundleIdentifier_, *app.bundleIdentifier);
    return find(byName_, app.localizedName);
}

std::optional<AppShortcutBindingLookup::Entry> AppShortcutBindingLookup::entry(const InstalledAppSnapshot& app) const {
    const auto* found = match(app);
    if (!found || found->empty()) return std::nullopt;
    return Entry{found->front()};
}

std::vector<AppBinding> AppShortcutBindingLookup::bindings(const InstalledAppSnapshot& app) const {
    const auto* found = match(app);
    return found ? *found : std::vector<AppBinding>{};
}

}  // namespace torvane

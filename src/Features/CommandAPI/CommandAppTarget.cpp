/*
 * Finds the app a command's selector means among key bindings, running apps and installed apps.
 * resolveAppSelector requires exactly one filled field and hands its trimmed text to the matching
 * lookup, which wraps what it finds in a CommandAppTarget; switchRequest then turns that into a
 * request to switch. Bundle identifier and name lookups try bindings first, then running apps, and
 * ask for the installed list only when those give no match. ambiguousAppNameCandidates walks the
 * same lists in the same order to collect the apps a name could mean.
 */
#include "Features/CommandAPI/CommandAppTarget.hpp"

#include <algorithm>
#include <array>

#include "Features/CommandAPI/LocalizedNameMatching.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/Uuid.hpp"
#include "Settings/KeyBinding.hpp"

namespace torvane {

// Keeps the whole binding in the target, so that switchRequest can later pass on its id and its
// policy for minimized windows.
CommandAppTarget CommandAppTarget::fromBinding(const AppBinding& binding) {
    return {binding.app, binding.app.fallbackName, binding};
}

CommandAppTarget CommandAppTarget::fromRunningApp(const RunningAppSnapshot& app) {
    return {app.identity(), app.localizedName, std::nullopt};
}

CommandAppTarget CommandAppTarget::fromInstalledApp(const InstalledAppSnapshot& app) {
    return {app.identity(), app.localizedName, std::nullopt};
}

// A target found through a binding follows that binding's own settings. One made from a running or
// installed app has no binding, so the request carries no binding id and a fixed policy.
AppSwitchRequest CommandAppTarget::switchRequest(AppSwitchSource source) const {
    if (binding) return {binding->app, binding->id, binding->minimizedWindowPolicy, source};
    return {identity, std::nullopt, MinimizedWindowPolicy::ignoreWhenCycling, source};
}

namespace {

// Text that does not parse as a UUID gives nothing, the same result as an id that no binding has.
std::optional<CommandAppTarget> targetByBindingID(std::string_view text, const CommandAppCandidates& candidates) {
    const auto id = Uuid::parse(text);
    if (!id) return std::nullopt;
    const auto found = std::ranges::find(candidates.bindings, *id, &AppBinding::id);
    if (found == candidates.bindings.end()) return std::nullopt;
    return CommandAppTarget::fromBinding(*found);
}

// Both sides are brought to a common form before comparing: the typed text by normalizedKeyName,
// the stored key by uppercasedKeyName.
std::optional<CommandAppTarget> targetByShortcutKey(std::string_view text, const CommandAppCandidates& candidates) {
    const std::string key = KeyBinding::normalizedKeyName(text);
    const AppBinding* found = nullptr;
    for (const auto& binding : candidates.bindings) {
        if (uppercasedKeyName(binding.keyBinding.key) != key) continue;
        // A second binding with the same key makes the choice ambiguous, so the result is nothing
        // and not the first one found.
        if (found) return std::nullopt;
        found = &binding;
    }
    if (!found) return std::nullopt;
    return CommandAppTarget::fromBinding(*found);
}

// The comparison is exact, including case. The first hit wins, so an app that has a binding is
// returned with it even when it is also running.
std::optional<CommandAppTarget> targetByBundleIdentifier(const std::string& text, const CommandAppCandidates& candidates) {
    for (const auto& binding : candidates.bindings) {
        if (binding.app.bundleIdentifier == text) return CommandAppTarget::fromBinding(binding);
    }
    for (const auto& app : candidates.runningApps) {
        if (app.bundleIdentifier == text) return CommandAppTarget::fromRunningApp(app);
    }
    // installedApps is a callable that may be unset, and it is called only after the other two
    // lists have failed.
    if (!candidates.installedApps) return std::nullopt;
    for (const auto& app : candidates.installedApps()) {
        if (app.bundleIdentifier == text) return CommandAppTarget::fromInstalledApp(app);
    }
    return std::nullopt;
}

// The test is the outer loop, so an equal name in any list beats a partial one in an earlier list.
// For "Notes", an installed app of that name is chosen over a binding called "Notes Pro". When
// uniqueNameMatch gives no index for a list, the search moves on to the next.
std::optional<CommandAppTarget> targetByName(std::string_view text, const CommandAppCandidates& candidates) {
    std::optional<std::vector<InstalledAppSnapshot>> installed;
    for (const auto test : {LocalizedNameTest::equal, LocalizedNameTest::contains}) {
        const auto byName = [](const auto& app) -> const std::string& { return app.localizedName; };
        if (auto index = uniqueNameMatch(candidates.bindings, [](const AppBinding& b) -> const std::string& { return b.app.fallbackName; },
                                         text, test)) {
            return CommandAppTarget::fromBinding(candidates.bindings[*index]);
        }
        if (auto index = uniqueNameMatch(candidates.runningApps, byName, text, test)) {
            return CommandAppTarget::fromRunningApp(candidates.runningApps[*index]);
        }
        // Kept outside the loop so both passes share one call to installedApps. An unset callable
        // counts as an empty list.
        if (!installed) installed = candidates.installedApps ? candidates.installedApps() : std::vector<InstalledAppSnapshot>{};
        if (auto index = uniqueNameMatch(*installed, byName, text, test)) {
            return CommandAppTarget::fromInstalledApp((*installed)[*index]);
        }
    }
    return std::nullopt;
}

// Keeps the order of the list and merges nothing, so two entries with the same name count as two
// matches.
template <class Item, class NameOf, class IdentifierOf>
std::vector<CommandAppNameCandidate> appNameMatches(const std::vector<Item>& items, NameOf&& nameOf, IdentifierOf&& identifierOf,
                                                 std::string_view text, LocalizedNameTest test) {
    std::vector<CommandAppNameCandidate> matches;
    for (const auto& item : items) {
        if (!localizedNameMatches(nameOf(item), text, test)) continue;
        std::optional<std::string> identifier = identifierOf(item);
        // An empty identifier is turned into an absent one, so callers have only one form of
        // "none" to handle.
        if (identifier && identifier->empty()) identifier.reset();
        matches.push_back({nameOf(item), std::move(identifier)});
    }
    return matches;
}

}  // namespace

std::vector<CommandAppNameCandidate> ambiguousAppNameCandidates(const TorvaneAppSelector& selector,
                                                                const CommandAppCandidates& candidates) {
    const auto trimmedField = [](const std::optional<std::string>& field) {
        return field ? trimmedNonEmpty(*field) : std::nullopt;
    };
    const auto name = trimmedField(selector.name);
    // Only a selector with a name and no other filled field can be ambiguous by name. Blank fields
    // are ignored, as in resolveAppSelector.
    if (!name || trimmedField(selector.bundleIdentifier) || trimmedField(selector.bindingID) ||
        trimmedField(selector.shortcutKey)) {
        return {};
    }
    const auto bindingName = [](const AppBinding& binding) -> const std::string& { return binding.app.fallbackName; };
    const auto bindingIdentifier = [](const AppBinding& binding) { return binding.app.bundleIdentifier; };
    const auto appName = [](const auto& app) -> const std::string& { return app.localizedName; };
    const auto appIdentifier = [](const auto& app) { return app.bundleIdentifier; };
    std::optional<std::vector<InstalledAppSnapshot>> installed;
    // Returns the first list that has more than one match, without mixing lists. A list with
    // exactly one match is passed over and the search goes on, so a non-empty result does not by
    // itself say whether resolveAppSelector finds an app.
    for (const auto test : {LocalizedNameTest::equal, LocalizedNameTest::contains}) {
        if (auto found = appNameMatches(candidates.bindings, bindingName, bindingIdentifier, *name, test); found.size() > 1) {
            return found;
        }
        if (auto found = appNameMatches(candidates.runningApps, appName, appIdentifier, *name, test); found.size() > 1) {
            return found;
        }
        if (!installed) installed = candidates.installedApps ? candidates.installedApps() : std::vector<InstalledAppSnapshot>{};
        if (auto found = appNameMatches(*installed, appName, appIdentifier, *name, test); found.size() > 1) return found;
    }
    return {};
}

std::optional<CommandAppTarget> resolveAppSelector(const TorvaneAppSelector& selector, const CommandAppCandidates& candidates) {
    const auto trimmedField = [](const std::optional<std::string>& field) {
        return field ? trimmedNonEmpty(*field) : std::nullopt;
    };
    const auto name = trimmedField(selector.name);
    const auto bundleIdentifier = trimmedField(selector.bundleIdentifier);
    const auto bindingID = trimmedField(selector.bindingID);
    const auto shortcutKey = trimmedField(selector.shortcutKey);
    // Counts the fields left after trimming: a name "Safari" with a bundle identifier of spaces
    // counts as one and is looked up by name. The array holds pointers to avoid copying the
    // strings.
    const auto setCount = std::ranges::count_if(std::array{&name, &bundleIdentifier, &bindingID, &shortcutKey},
                                                [](const auto* field) { return field->has_value(); });
    if (setCount != 1) return std::nullopt;
    if (bindingID) return targetByBindingID(*bindingID, candidates);
    if (shortcutKey) return targetByShortcutKey(*shortcutKey, candidates);
    if (bundleIdentifier) return targetByBundleIdentifier(*bundleIdentifier, candidates);
    // The name can be read without a test: exactly one field is filled, and the three others were
    // ruled out above.
    return targetByName(*name, candidates);
}

}  // namespace torvane

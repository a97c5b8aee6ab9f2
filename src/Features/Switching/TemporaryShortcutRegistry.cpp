/*
 * Looks up, edits and key-checks a plain list of temporary shortcuts. Lookups scan from the front,
 * so on duplicates the earliest entry wins. For a key check the list becomes topology entries,
 * these are built together with the settings into one topology, and the key is asked of it with at
 * most one owner ignored.
 */
#include "Features/Switching/TemporaryShortcutRegistry.hpp"

#include <algorithm>

namespace torvane {

namespace {

// The entries and the ignored owner both come from here. If the two were built differently, a
// shortcut's own entry could stop matching and its own key would count as taken.
ShortcutTopology::Owner topologyOwner(const TransientAppShortcut& shortcut) {
    return ShortcutTopology::Owner::temporaryShortcut(shortcut.id, shortcut.app.fallbackName);
}

// The owner of the shortcut with the id, whose own key counts as free; none for no id or an id
// the registry does not hold.
std::optional<ShortcutTopology::Owner> ownerToIgnore(const TemporaryShortcutRegistry& registry,
                                                     std::optional<Uuid> id) {
    if (!id) return std::nullopt;
    const auto* own = registry.shortcut(*id);
    return own ? std::optional(topologyOwner(*own)) : std::nullopt;
}

bool isFree(const ShortcutTopology& topology, std::uint32_t keyCode,
            const std::optional<ShortcutTopology::Owner>& ignored) {
    // The supported-key test comes first, so the topology is not asked about a key code that could
    // not be bound anyway.
    return KeyBinding::isSupportedKeyCode(keyCode) && topology.isAvailable(keyCode, HyperShortcutLayer::base, ignored);
}

}  // namespace

void TemporaryShortcutRegistry::upsert(TransientAppShortcut shortcut) {
    // Only the id is compared, so a shortcut may change its key and still keep its place in the
    // list.
    const auto found = std::ranges::find(shortcuts, shortcut.id, &TransientAppShortcut::id);
    if (found != shortcuts.end()) {
        *found = std::move(shortcut);
    } else {
        shortcuts.push_back(std::move(shortcut));
    }
}

void TemporaryShortcutRegistry::removeShortcut(Uuid id) {
    std::erase_if(shortcuts, [&](const TransientAppShortcut& shortcut) { return shortcut.id == id; });
}

bool TemporaryShortcutRegistry::removeShortcuts(os::ProcessID processIdentifier) {
    // The target is not looked at: the app shortcut and the window shortcuts of the process go
    // together.
    return std::erase_if(shortcuts, [&](const TransientAppShortcut& shortcut) {
               return shortcut.processIdentifier == processIdentifier;
           }) > 0;
}

const TransientAppShortcut* TemporaryShortcutRegistry::shortcut(Uuid id) const {
    const auto found = std::ranges::find(shortcuts, id, &TransientAppShortcut::id);
    // The pointer leads into the vector, so it must not be kept across a change of `shortcuts`.
    return found == shortcuts.end() ? nullptr : &*found;
}

std::optional<Uuid> TemporaryShortcutRegistry::shortcutID(os::ProcessID processIdentifier,
                                                          const TransientShortcutTarget& target) const {
    for (const auto& shortcut : shortcuts) {
        // The process is compared, not the app's identity, so two running processes of one app
        // hold separate shortcuts.
        if (shortcut.processIdentifier == processIdentifier && shortcut.target.matches(target)) return shortcut.id;
    }
    return std::nullopt;
}

std::optional<Uuid> TemporaryShortcutRegistry::appShortcutID(os::ProcessID processIdentifier) const {
    for (const auto& shortcut : shortcuts) {
        if (shortcut.processIdentifier == processIdentifier && shortcut.target.isApp()) return shortcut.id;
    }
    return std::nullopt;
}

std::vector<ShortcutTopology::Entry> TemporaryShortcutRegistry::topologyEntries() const {
    std::vector<ShortcutTopology::Entry> entries;
    entries.reserve(shortcuts.size());
    for (const auto& shortcut : shortcuts) {
        entries.push_back({topologyOwner(shortcut), shortcut.keyBinding, HyperShortcutLayer::base});
    }
    return entries;
}

bool TemporaryShortcutRegistry::isKeyAvailable(std::uint32_t keyCode, const AppSettings& settings,
                                               std::optional<Uuid> excluding) const {
    return isFree(ShortcutTopology::build(settings, topologyEntries()), keyCode, ownerToIgnore(*this, excluding));
}

std::vector<KeyBinding> TemporaryShortcutRegistry::availableKeys(const AppSettings& settings,
                                                                 const RunningAppSnapshot& app,
                                                                 const std::optional<SelectedWindow>& window) const {
    std::optional<Uuid> ignored;
    if (window) {
        const auto target = settings.temporaryShortcutTargetMode == TemporaryShortcutTargetMode::focusedWindow
                                ? TransientShortcutTarget::window(windowFingerprint(*window))
                                : TransientShortcutTarget::app();
        ignored = shortcutID(window->owner.processIdentifier, target);
    }
    // Reached with no window, or when the window's lookup found nothing. Say process 40 has an app
    // shortcut on key K and focused-window mode asks for a window without a shortcut: the first
    // lookup gives none, this one gives the app shortcut, and K is listed as free.
    if (!ignored) ignored = appShortcutID(app.processIdentifier);

    // Nothing changes between candidates, so one topology serves them all.
    const auto topology = ShortcutTopology::build(settings, topologyEntries());
    const auto ignoredOwner = ownerToIgnore(*this, ignored);
    std::vector<KeyBinding> keys;
    for (auto& candidate : KeyBinding::temporaryShortcutKeyCandidates()) {
        if (isFree(topology, candidate.keyCode, ignoredOwner)) keys.push_back(std::move(candidate));
    }
    return keys;
}

}  // namespace torvane

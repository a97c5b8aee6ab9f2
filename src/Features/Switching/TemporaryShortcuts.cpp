// Temporary shortcuts: keys bound on the fly to a running app or one of its windows, for as long
// as that process runs. Every change re-runs the registration pass, so the keys that fire are
// always exactly the registry's.

#include "Features/Switching/TemporaryShortcuts.hpp"

#include "Features/Switching/AppBindingMatching.hpp"
#include "Foundation/Localization.hpp"
#include "Settings/ShortcutDisplayOrder.hpp"

namespace torvane {
namespace {

// The binding a temporary shortcut's app switch goes by: the one with the same identity key, else
// one that names the app by bundle identifier (or, without one, by name) and not by location. The
// shortcut's app carries the running app's location whenever it has one, so only the second pass
// finds a binding that names the app by its bundle identifier alone.
std::optional<AppBinding> temporaryShortcutBinding(const AppIdentity& app, std::vector<AppBinding> bindings) {
    // `bindings` is a copy, so sorting it leaves the settings' own order alone. The sort decides
    // which binding wins when several match, since both passes return the first hit.
    sortAppBindingsByDisplayOrder(bindings);
    const std::string key = app.identityKey();
    for (const auto& binding : bindings) {
        if (binding.app.identityKey() == key) return binding;
    }
    for (const auto& binding : bindings) {
        // A binding with a location has already failed the identity comparison above. It names a
        // particular copy of the app, so an equal bundle identifier alone must not make it match.
        if (binding.app.bundleURL) continue;
        // An app with a bundle identifier is compared by that alone, and its name plays no part.
        // An app without one matches only a binding that also has none and has the same name, so a
        // binding that does carry an identifier is not picked just because the names agree.
        if (app.bundleIdentifier ? binding.app.bundleIdentifier == app.bundleIdentifier
                                 : !binding.app.bundleIdentifier && binding.app.fallbackName == app.fallbackName) {
            return binding;
        }
    }
    return std::nullopt;
}

}  // namespace

Subscription TemporaryShortcuts::observeTemporaryShortcutRegistry(std::function<void(const TemporaryShortcutRegistry&)> handler) {
    return temporaryShortcutRegistry_.subscribe(std::move(handler));
}

bool TemporaryShortcuts::isOwnProcess(os::ProcessID processIdentifier) const {
    return processIdentifier == services_.currentApplication.processIdentifier();
}

bool TemporaryShortcuts::isTemporaryShortcutKeyAvailable(std::uint32_t keyCode, std::optional<Uuid> excluding) {
    return temporaryShortcutRegistry().isKeyAvailable(keyCode, settings(), excluding);
}

std::vector<KeyBinding> TemporaryShortcuts::availableTemporaryShortcutKeys(const RunningAppSnapshot& app,
                                                                             const std::optional<SelectedWindow>& window) {
    return temporaryShortcutRegistry().availableKeys(settings(), app, window);
}

// Both refusals return before the registry is touched, so a failed save leaves an earlier shortcut
// and its key as they were. On success the order is registry, registration pass, then notice,
// summary and telemetry, so the user is told of the key after the pass has run.
TemporaryShortcutAssignmentResult TemporaryShortcuts::saveTemporaryShortcut(std::uint32_t keyCode, std::string keyName,
                                                                              const RunningAppSnapshot& app,
                                                                              TransientShortcutTarget target) {
    // A key that brought this program forward would take the focus away from the app the user
    // works in; every path refuses the program itself, whichever target it names.
    if (isOwnProcess(app.processIdentifier)) return TemporaryShortcutAssignmentResult::invalidTarget;
    // The id found here serves twice: its key counts as free in the check below, and the new
    // shortcut takes it over, so `upsert` replaces instead of appending. Say the app's shortcut X
    // moves from key A to key B: B is checked with X ignored, X's entry is overwritten, and A is
    // no longer held by it.
    const auto existing = temporaryShortcutRegistry().shortcutID(app.processIdentifier, target);
    if (!isTemporaryShortcutKeyAvailable(keyCode, existing)) {
        const std::string message = localized("Key already used");
        services_.transientNoticePresenter.present(TransientShortcutNoticeContent::warning(message, "exclamationmark.triangle.fill"),
                                                   TransientNoticeDisplayDuration::untilReplaced, std::nullopt);
        services_.feed.setLastActionSummary(message);
        return TemporaryShortcutAssignmentResult::keyUnavailable;
    }
    // Taken before `target` is moved into the shortcut. A target that is not the app must carry a
    // fingerprint, as it is dereferenced here without a check.
    const std::string name = target.isApp() ? app.localizedName : target.fingerprint->title;
    TransientAppShortcut shortcut{existing.value_or(Uuid::random()), app.identity(), KeyBinding{keyCode, std::move(keyName)},
                                  app.processIdentifier, std::move(target)};
    // Built before the shortcut is moved into the registry, since its key cannot be relied on
    // afterwards.
    const std::string shortcutText = "Hyper + " + KeyBinding::keyDisplayName(shortcut.keyBinding.key);
    temporaryShortcutRegistry_.update([&](TemporaryShortcutRegistry& registry) { registry.upsert(std::move(shortcut)); });
    // Must follow the update, so that the pass works from the registry with the new entry in it.
    registerHotkeys();
    presentTemporaryShortcutNotice(services_.transientNoticePresenter, shortcutText, name);
    services_.feed.setLastActionSummary(localizedFormatOf("Temporary shortcut saved: %@", shortcutText));
    // The sink may be unset. Giving an existing shortcut a new key is reported as `added` too.
    if (services_.telemetry) {
        services_.telemetry(TelemetrySignal{"settings.changed", {{"setting", "transientAppShortcut"}, {"value", "added"}}});
    }
    return TemporaryShortcutAssignmentResult::assigned;
}

std::optional<RunningAppSnapshot> TemporaryShortcuts::quickLayoutTemporaryShortcutApp() {
    const auto& placement = services_.quickLayout.quickLayoutPlacement();
    if (!placement || !placement->target || isOwnProcess(placement->target->owner.processIdentifier)) return std::nullopt;
    return placement->target->owner;
}

void TemporaryShortcuts::assignTemporaryShortcutFromQuickLayout(std::uint32_t keyCode, std::string keyName) {
    // With no target, or with this program as the target, this returns before the cancel below, so
    // the Quick Layout stays as it is.
    const auto app = quickLayoutTemporaryShortcutApp();
    if (!app) return;
    const auto& placement = services_.quickLayout.quickLayoutPlacement();
    if (!placement || !placement->target) return;
    // A copy, because `placement` refers to state the Quick Layout owns, and cancelling may clear
    // it before the target is used below.
    const SelectedWindow target = *placement->target;
    // Its "Quick Layout cancelled" gives way to the summary of the saving.
    services_.quickLayout.cancelQuickLayout(false, false);
    // The same choice by target mode as in `availableKeys`, so a key offered for the window is
    // then saved for the same kind of target.
    auto shortcutTarget = settings().temporaryShortcutTargetMode == TemporaryShortcutTargetMode::focusedWindow
                              ? TransientShortcutTarget::window(windowFingerprint(target))
                              : TransientShortcutTarget::app();
    (void)saveTemporaryShortcut(keyCode, std::move(keyName), *app, std::move(shortcutTarget));
}

std::vector<KeyBinding> TemporaryShortcuts::quickLayoutTemporaryShortcutKeys() {
    if (services_.quickLayout.visibleLayoutPlacementMode() != LayoutPlacementMode::quickLayout) return {};
    const auto& placement = services_.quickLayout.quickLayoutPlacement();
    // The mode alone is not enough: the placement must also have reached its visible phase and
    // have a target that is not this program. Otherwise no keys are offered.
    if (!placement || placement->presentationPhase != LayoutPlacementPresentationPhase::visible || !placement->target ||
        isOwnProcess(placement->target->owner.processIdentifier)) {
        return {};
    }
    return availableTemporaryShortcutKeys(placement->target->owner, placement->target);
}

bool TemporaryShortcuts::canAddTemporaryShortcut(const SelectedWindow& window) {
    // The cheap process test comes first, so no key list is worked out for this program's own
    // windows.
    return !isOwnProcess(window.owner.processIdentifier) && !availableTemporaryShortcutKeys(window.owner, window).empty();
}

// The shortcut is taken by value, so the coroutine has its own copy and does not depend on the
// registry entry, which may be replaced or removed while the switch is under way.
Task<AppSwitchResult> TemporaryShortcuts::triggerTemporaryShortcut(TransientAppShortcut shortcut) {
    if (!shortcut.target.isApp()) co_return co_await focusPinnedWindow(std::move(shortcut));
    AppSwitchRequest request{shortcut.app, std::nullopt, MinimizedWindowPolicy::ignoreWhenCycling,
                             AppSwitchSource::temporaryAppShortcut};
    // A matching configured binding lends its identity, id and minimized-window policy to the
    // request. Without one, the request keeps the shortcut's own app, no binding id and
    // `ignoreWhenCycling`.
    if (auto binding = temporaryShortcutBinding(shortcut.app, settings().bindings)) {
        request.identity = binding->app;
        request.bindingID = binding->id;
        request.minimizedWindowPolicy = binding->minimizedWindowPolicy;
    }
    co_return co_await services_.switcher.switchToApp(std::move(request));
}

// Checks the app, then the permission, then the window, and ends at the first that fails. A
// missing app or window removes the shortcut, while a missing permission or a failed focus keeps
// it, so a later press can still work. The target must be a window target, because its fingerprint
// is dereferenced below.
Task<AppSwitchResult> TemporaryShortcuts::focusPinnedWindow(TransientAppShortcut shortcut) {
    // Comes before the lookup, so that an app that has quit is not found in an old list.
    services_.refreshRunningApps();
    const RunningAppSnapshot* found = runningAppMatching(services_.catalog.runningApps(), shortcut.app);
    if (!found) {
        removeTemporaryShortcut(shortcut.id, localized("Pinned window closed"));
        co_return AppSwitchResult::noSelectableWindows();
    }
    // Copied so that the steps below do not depend on a pointer into the catalog's list, which a
    // later refresh may change.
    const RunningAppSnapshot app = *found;
    // Has to come before the window is resolved: without the permission windows cannot be read,
    // and a window that is still open would be taken for a closed one and lose its shortcut.
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        const std::string message = localized("Pinned window needs Accessibility permission");
        services_.feed.setLastActionSummary(message);
        services_.transientNoticePresenter.present(TransientShortcutNoticeContent::warning(message, "hand.raised"), TransientNoticeDisplayDuration::extended,
                                                   std::nullopt);
        co_return AppSwitchResult::activatedWithoutAccessibility();
    }
    const auto resolution = services_.windowProvider.resolveFocusCandidate(*shortcut.target.fingerprint, app, true);
    if (!resolution.window()) {
        removeTemporaryShortcut(shortcut.id, localized("Pinned window closed"));
        co_return AppSwitchResult::noSelectableWindows();
    }
    const WindowSnapshot window = *resolution.window();
    // Read before the attempt, so that `reportFocusFailure` gets the count as it stood before this
    // focus and not one that already includes it.
    const std::uint64_t reportsBefore = services_.focus.unreachableSpaceReports();
    const SelectedWindow selected{window, app};
    if (services_.focus.focusWindow(window, app)) {
        services_.feed.setLastActionSummary(localizedFormatOf("Focused %@", window.title));
        recordSwitchingResult(services_.telemetry, "focusedTransientWindowShortcut");
        co_return AppSwitchResult::focused(selected);
    }
    // A focus that failed is not reported as a success.
    services_.focus.reportFocusFailure(reportsBefore, window.title);
    recordSwitchingResult(services_.telemetry, "focusFailedTransientWindowShortcut");
    co_return AppSwitchResult::focusFailed(selected);
}

// Without a message the shortcut goes silently. The registration pass runs even when no shortcut
// has the id, unlike in the two bulk removals below.
void TemporaryShortcuts::removeTemporaryShortcut(Uuid id, std::optional<std::string> message) {
    temporaryShortcutRegistry_.update([&](TemporaryShortcutRegistry& registry) { registry.removeShortcut(id); });
    registerHotkeys();
    if (!message) return;
    services_.transientNoticePresenter.present(TransientShortcutNoticeContent::warning(*message, "xmark.circle.fill"), TransientNoticeDisplayDuration::extended,
                                               std::nullopt);
    services_.feed.setLastActionSummary(*message);
}

bool TemporaryShortcuts::removeTemporaryShortcuts(os::ProcessID processIdentifier) {
    bool removed = false;
    // The result is carried out through `removed`, which relies on `update` running the callback
    // before it returns.
    temporaryShortcutRegistry_.update(
        [&](TemporaryShortcutRegistry& registry) { removed = registry.removeShortcuts(processIdentifier); });
    // App terminations lead here whether or not the app had shortcuts, so the pass is skipped when
    // nothing was removed.
    if (removed) registerHotkeys();
    return removed;
}

bool TemporaryShortcuts::clearTemporaryShortcuts() {
    // Has to be read before the registry is emptied, as it decides both the registration pass and
    // the result.
    const bool hadAny = !temporaryShortcutRegistry().shortcuts.empty();
    temporaryShortcutRegistry_.set({});
    if (hadAny) registerHotkeys();
    return hadAny;
}

}  // namespace torvane

// Temporary shortcuts: keys bound on the fly to a running app or one of its windows, for as long
// as that process runs. Every change re-runs the registration pass, so the keys that fire are
// always exactly the registry's.

#include "Features/Switching/AppSwitchCoordinator.hpp"
#include "Foundation/Localization.hpp"
#include "Settings/ShortcutDisplayOrder.hpp"

namespace torvane {
namespace {


// The binding a temporary shortcut's app switch goes by: the one with the same identity key, else
// one that names the app by bundle identifier (or, without one, by name) and not by location. The
// shortcut's app carries the running app's location whenever it has one, so only the second pass
// finds a binding that names the app by its bundle identifier alone.
std::optional<AppBinding> temporaryShortcutBinding(const AppIdentity& app, std::vector<AppBinding> bindings) {
    // The bindings arrive as a copy, so sorting leaves the settings as they are. Both passes
    // return their first match, which makes the display order decide between several bindings that
    // fit.
    sortAppBindingsByDisplayOrder(bindings);
    const std::string key = app.identityKey();
    for (const auto& binding : bindings) {
        if (binding.app.identityKey() == key) return binding;
    }
    for (const auto& binding : bindings) {
        if (binding.app.bundleURL) continue;
        // Example: for an app with bundle identifier X, a binding that has X and no location
        // matches, whatever its fallback name. For an app without a bundle identifier, a binding
        // that has one is passed over even if the names agree.
        if (app.bundleIdentifier ? binding.app.bundleIdentifier == app.bundleIdentifier
                                 : !binding.app.bundleIdentifier && binding.app.fallbackName == app.fallbackName) {
            return binding;
        }
    }
    return std::nullopt;
}

}  // namespace

Subscription AppSwitchCoordinator::observeTemporaryShortcutRegistry(std::function<void(const TemporaryShortcutRegistry&)> handler) {
    return temporaryShortcutRegistry_.subscribe(std::move(handler));
}

bool AppSwitchCoordinator::isOwnProcess(os::ProcessID processIdentifier) const {
    return processIdentifier == services_.currentApplication.processIdentifier();
}

bool AppSwitchCoordinator::isTemporaryShortcutKeyAvailable(std::uint32_t keyCode, std::optional<Uuid> excluding) {
    return temporaryShortcutRegistry().isKeyAvailable(keyCode, settings(), excluding);
}

std::vector<KeyBinding> AppSwitchCoordinator::availableTemporaryShortcutKeys(const RunningAppSnapshot& app,
                                                                             const std::optional<SelectedWindow>& window) {
    return temporaryShortcutRegistry().availableKeys(settings(), app, window);
}

// Checks everything before changing anything: a refusal leaves the registry and the registered
// keys as they were. On success the order is registry, registration pass, then notice and summary,
// so success is announced only after the key has gone through registration.
TemporaryShortcutAssignmentResult AppSwitchCoordinator::saveTemporaryShortcut(std::uint32_t keyCode, std::string keyName,
                                                                              const RunningAppSnapshot& app,
                                                                              TransientShortcutTarget target) {
    // A key that brought this program forward would take the focus away from the app the user
    // works in; every path refuses the program itself, whichever target it names.
    if (isOwnProcess(app.processIdentifier)) return TemporaryShortcutAssignmentResult::invalidTarget;
    // A process and target that already have a shortcut keep its ID. Example: a window pinned to
    // one key and now saved with another passes its old ID as the exclusion in the availability
    // check, and the upsert below gets the same ID instead of a random one.
    const auto existing = temporaryShortcutRegistry().shortcutID(app.processIdentifier, target);
    if (!isTemporaryShortcutKeyAvailable(keyCode, existing)) {
        const std::string message = localized("Key already used");
        services_.transientNoticePresenter.present(TransientShortcutNoticeContent::warning(message, "exclamationmark.triangle.fill"),
                                                   TransientNoticeDisplayDuration::untilReplaced, std::nullopt);
        setLastActionSummary(message);
        return TemporaryShortcutAssignmentResult::keyUnavailable;
    }
    // Read before target is moved into the shortcut. A target that is not an app has to carry a
    // fingerprint here, since its title is used without a check.
    const std::string name = target.isApp() ? app.localizedName : target.fingerprint->title;
    TransientAppShortcut shortcut{existing.value_or(Uuid::random()), app.identity(), KeyBinding{keyCode, std::move(keyName)},
                                  app.processIdentifier, std::move(target)};
    // Built now because the update below moves the shortcut into the registry; the notice and the
    // summary use only this text and the name.
    const std::string shortcutText = "Hyper + " + KeyBinding::keyDisplayName(shortcut.keyBinding.key);
    temporaryShortcutRegistry_.update([&](TemporaryShortcutRegistry& registry) { registry.upsert(std::move(shortcut)); });
    registerHotkeys();
    presentTemporaryShortcutNotice(services_.transientNoticePresenter, shortcutText, name);
    setLastActionSummary(localizedFormatOf("Temporary shortcut saved: %@", shortcutText));
    if (services_.telemetry) {
        services_.telemetry(TelemetrySignal{"settings.changed", {{"setting", "transientAppShortcut"}, {"value", "added"}}});
    }
    return TemporaryShortcutAssignmentResult::assigned;
}

// The app that owns Quick Layout's target window, as a copy. Empty when there is no placement,
// when the placement has no target, or when the target belongs to this program.
std::optional<RunningAppSnapshot> AppSwitchCoordinator::quickLayoutTemporaryShortcutApp() {
    const auto& placement = services_.quickLayout.quickLayoutPlacement();
    if (!placement || !placement->target || isOwnProcess(placement->target->owner.processIdentifier)) return std::nullopt;
    return placement->target->owner;
}

void AppSwitchCoordinator::assignTemporaryShortcutFromQuickLayout(std::uint32_t keyCode, std::string keyName) {
    const auto app = quickLayoutTemporaryShortcutApp();
    if (!app) return;
    const auto& placement = services_.quickLayout.quickLayoutPlacement();
    if (!placement || !placement->target) return;
    // Copied, because placement refers to Quick Layout's own state and the cancel below may end
    // it. The app above is a copy for the same reason.
    const SelectedWindow target = *placement->target;
    // Its "Quick Layout cancelled" gives way to the summary of the saving.
    services_.quickLayout.cancelQuickLayout(false, false);
    // Only the focusedWindow mode pins the window itself; any other mode binds the key to the
    // whole app.
    auto shortcutTarget = settings().temporaryShortcutTargetMode == TemporaryShortcutTargetMode::focusedWindow
                              ? TransientShortcutTarget::window(windowFingerprint(target))
                              : TransientShortcutTarget::app();
    (void)saveTemporaryShortcut(keyCode, std::move(keyName), *app, std::move(shortcutTarget));
}

// Offers keys only while Quick Layout itself, not the Layout Creator, is fully visible over a
// window of another program. In every other state the list is empty, so no key is offered that the
// assignment would refuse for its target.
std::vector<KeyBinding> AppSwitchCoordinator::quickLayoutTemporaryShortcutKeys() {
    if (services_.quickLayout.visibleLayoutPlacementMode() != LayoutPlacementMode::quickLayout) return {};
    const auto& placement = services_.quickLayout.quickLayoutPlacement();
    if (!placement || placement->presentationPhase != LayoutPlacementPresentationPhase::visible || !placement->target ||
        isOwnProcess(placement->target->owner.processIdentifier)) {
        return {};
    }
    return availableTemporaryShortcutKeys(placement->target->owner, placement->target);
}

bool AppSwitchCoordinator::canAddTemporaryShortcut(const SelectedWindow& window) {
    return !isOwnProcess(window.owner.processIdentifier) && !availableTemporaryShortcutKeys(window.owner, window).empty();
}

// A window target goes to focusPinnedWindow, an app target through the ordinary app switch.
// Without a fitting binding the request keeps the shortcut's own identity, no binding ID and the
// ignoreWhenCycling policy.
Task<AppSwitchResult> AppSwitchCoordinator::triggerTemporaryShortcut(TransientAppShortcut shortcut) {
    if (!shortcut.target.isApp()) co_return co_await focusPinnedWindow(std::move(shortcut));
    AppSwitchRequest request{shortcut.app, std::nullopt, MinimizedWindowPolicy::ignoreWhenCycling,
                             AppSwitchSource::temporaryAppShortcut};
    if (auto binding = temporaryShortcutBinding(shortcut.app, settings().bindings)) {
        // Identity, ID and policy are taken over together, so the switch follows the user's
        // binding for this app. The source stays temporaryAppShortcut, which still tells the
        // request from a press of the binding's own shortcut.
        request.identity = binding->app;
        request.bindingID = binding->id;
        request.minimizedWindowPolicy = binding->minimizedWindowPolicy;
    }
    co_return co_await switchToApp(std::move(request));
}

// Focuses the one window that the shortcut's fingerprint describes. The caller must have ruled out
// an app target, because the fingerprint is dereferenced unchecked. When the app or the window can
// no longer be found, the shortcut is removed with a message; a missing permission or a failed
// focus keeps it for the next press.
Task<AppSwitchResult> AppSwitchCoordinator::focusPinnedWindow(TransientAppShortcut shortcut) {
    refreshRunningApps();
    const RunningAppSnapshot* found = runningAppMatching(shortcut.app);
    if (!found) {
        removeTemporaryShortcut(shortcut.id, localized("Pinned window closed"));
        co_return AppSwitchResult::noSelectableWindows();
    }
    // Copied out of the running apps list, since found points into it and a later refresh could
    // leave the pointer dangling.
    const RunningAppSnapshot app = *found;
    // This has to come before the window lookup: a window not found for lack of permission would
    // otherwise count as closed and cost the user the shortcut.
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        const std::string message = localized("Pinned window needs Accessibility permission");
        setLastActionSummary(message);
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
    // Taken before the focus attempt so that reportFocusFailure can see whether the attempt raised
    // it. Example: 4 before and 5 after keeps the unreachable-Space message; 4 and 4 gives the
    // plain "Could not focus" summary.
    const std::uint64_t reportsBefore = unreachableSpaceReports_;
    const SelectedWindow selected{window, app};
    if (focusWindow(window, app)) {
        setLastActionSummary(localizedFormatOf("Focused %@", window.title));
        recordSwitchingResult("focusedTransientWindowShortcut");
        co_return AppSwitchResult::focused(selected);
    }
    // A focus that failed is not reported as a success.
    reportFocusFailure(reportsBefore, window.title);
    recordSwitchingResult("focusFailedTransientWindowShortcut");
    co_return AppSwitchResult::focusFailed(selected);
}

// The removal and the registration pass happen in any case; the message only decides whether the
// user is told. Without one, neither a notice nor a new summary appears.
void AppSwitchCoordinator::removeTemporaryShortcut(Uuid id, std::optional<std::string> message) {
    temporaryShortcutRegistry_.update([&](TemporaryShortcutRegistry& registry) { registry.removeShortcut(id); });
    registerHotkeys();
    if (!message) return;
    services_.transientNoticePresenter.present(TransientShortcutNoticeContent::warning(*message, "xmark.circle.fill"), TransientNoticeDisplayDuration::extended,
                                               std::nullopt);
    setLastActionSummary(*message);
}

// Drops the shortcuts of one process, as when its app has terminated. The registration pass is
// skipped when nothing was removed, so the end of an app without shortcuts leaves the registered
// keys untouched. The result depends on update running the lambda before it returns.
bool AppSwitchCoordinator::removeTemporaryShortcuts(os::ProcessID processIdentifier) {
    bool removed = false;
    temporaryShortcutRegistry_.update(
        [&](TemporaryShortcutRegistry& registry) { removed = registry.removeShortcuts(processIdentifier); });
    if (removed) registerHotkeys();
    return removed;
}

bool AppSwitchCoordinator::clearTemporaryShortcuts() {
    // Has to be read before the registry is replaced, or the result would always be false and the
    // old keys would stay registered.
    const bool hadAny = !temporaryShortcutRegistry().shortcuts.empty();
    temporaryShortcutRegistry_.set({});
    if (hadAny) registerHotkeys();
    return hadAny;
}

// Finds the window or app a command means and leaves the rest to saveTemporaryShortcut. The result
// can therefore also be invalidTarget, for this program itself, or keyUnavailable, besides the
// lookup failures returned here.
TemporaryShortcutAssignmentResult AppSwitchCoordinator::performShortcutCommand(std::uint32_t keyCode, std::string keyName,
                                                                               bool windowTarget,
                                                                               std::optional<AppSwitchRequest> request) {
    using Result = TemporaryShortcutAssignmentResult;
    if (windowTarget) {
        if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
            return Result::accessibilityRequired;
        }
        const auto resolution = resolveDirectWindowTarget(request);
        // Only the target kind leaves the switch; the other kinds return. That is what allows the
        // window to be dereferenced below without a check, so a new kind must return here too
        // unless it carries a window.
        switch (resolution.kind) {
            case DirectWindowTargetResolution::Kind::missingAccessibility: return Result::accessibilityRequired;
            case DirectWindowTargetResolution::Kind::appNotRunning: return Result::appNotRunning;
            case DirectWindowTargetResolution::Kind::noWindow: return Result::windowNotFound;
            case DirectWindowTargetResolution::Kind::target: break;
        }
        const SelectedWindow& target = *resolution.window;
        return saveTemporaryShortcut(keyCode, std::move(keyName), target.owner,
                                     TransientShortcutTarget::window(windowFingerprint(target)));
    }
    // An app target skips the Accessibility check made above, so this path can assign a key
    // without that permission.
    const auto app = commandTargetApplication(request);
    if (!app) return Result::appNotRunning;
    return saveTemporaryShortcut(keyCode, std::move(keyName), *app, TransientShortcutTarget::app());
}

}  // namespace torvane

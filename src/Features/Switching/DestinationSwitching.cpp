// Finder destinations: a shortcut that brings forward the file manager window showing a folder,
// or has the file manager open it. The folder is found through its stored reference, so a folder
// that moved or was renamed keeps working, and the reference is refreshed when it did.

#include "Features/Switching/DestinationSwitching.hpp"

#include <algorithm>

#include "Features/Switching/AppBindingMatching.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

// The provider's callback may be unset, which gives the same answer as a desktop without a file
// manager: none.
std::optional<AppIdentity> DestinationSwitching::finderApplicationIdentity() const {
    const auto& fileManager = services_.appProvider.applicationProvider().fileManagerIdentity;
    return fileManager ? fileManager() : std::nullopt;
}

void DestinationSwitching::recordDestinationResult(std::string_view result) {
    if (services_.telemetry) {
        services_.telemetry(TelemetrySignal{"destination.result", {{"destination", "finderFolder"}, {"result", result}}});
    }
}

// Tries the cheap way first: a window that already shows the folder is focused and nothing is
// opened. Otherwise the folder is opened behind the app in front, the file manager is activated,
// and its new window is awaited. The binding is taken by value because it is still read after the
// suspensions.
Task<DestinationSwitchResult> DestinationSwitching::switchToDestination(DestinationBinding binding) {
    const std::weak_ptr<int> alive = alive_;
    const auto& overrides = services_.settingsStore.regressionDestinationApplications();
    // An application set for this binding's id takes precedence over the desktop's file manager,
    // both for finding windows and for opening the folder.
    const auto override = overrides.find(binding.id);
    // A desktop that names no file manager opens nothing: the switch fails and says so.
    const std::optional<AppIdentity> opener =
        override != overrides.end() ? std::optional<AppIdentity>(override->second) : finderApplicationIdentity();

    const auto& references = services_.folderReferences;
    const auto resolution = binding.folder.resolve(references);
    // Also covers a reference that resolves to something that is no longer a folder, such as a
    // file now standing at that path.
    if (!resolution || !references.isFolder(resolution->url.path())) co_return reportDestinationUnavailable(binding);
    const FileURL folder = resolution->url;
    // Either sign is enough: the folder turned up at another path than the one last stored, or the
    // reference resolved but reports itself stale.
    if (folder.path().string() != binding.folder.lastKnownURL.path().string() || resolution->isStale) {
        // A reference that cannot be made again changes nothing: the folder is still found today.
        if (auto refreshed = FinderFolderReference::make(folder, references)) {
            services_.settingsStore.shortcuts().updateDestinationFolderReference(*refreshed, binding.id);
        }
    }

    services_.refreshRunningApps();
    // Without the permission the search for an existing window is skipped and the folder is opened
    // straight away.
    if (opener && services_.permissionClient.accessibilityPermission().status() == PermissionStatus::granted) {
        if (const auto* app = runningAppMatching(services_.catalog.runningApps(), *opener)) {
            // Only an empty result goes on to open the folder. A window that was found but refused
            // the focus ends the switch here, so no second window is opened for it.
            if (auto result = focusExistingFinderWindow(folder, RunningAppSnapshot(*app))) co_return *result;
        }
    }

    // A newer shortcut or an explicit focus while the folder opens or its window is awaited wins:
    // the folder opens behind the app in front, and this switch then ends without a word and
    // without bringing the file manager forward.
    const std::uint64_t sequence = services_.explicitFocus.value();
    const auto& applications = services_.appProvider.applicationProvider();
    bool opened = false;
    try {
        std::vector<std::string> urls{folder.absoluteString()};
        if (opener) opened = co_await applications.openURLs(std::move(urls), *opener, AppOpenActivation::staysBehind);
    } catch (const CancellationError&) {
        // A cancelled open ends quietly, with no summary, notice or telemetry, unlike an open that
        // returned false.
        co_return DestinationSwitchResult::cancelled();
    }
    // The order matters: `alive` is tested before `services_` is read, because this object may
    // have been destroyed while the open was awaited.
    if (co_await isCancelled() || alive.expired() || services_.explicitFocus.value() != sequence) {
        co_return DestinationSwitchResult::cancelled();
    }
    const std::string displayName = binding.displayName();
    // Without an opener `opened` is still false, so this branch also catches that case. Past it
    // `opener` holds a value, which the dereferences below rely on.
    if (!opened) {
        const std::string summary = localizedFormatOf("Could not open %@", displayName);
        services_.feed.setLastActionSummary(summary);
        services_.transientNoticePresenter.present(TransientShortcutNoticeContent::warning(summary, "exclamationmark.triangle.fill"),
                                                   TransientNoticeDisplayDuration::untilReplaced, std::nullopt);
        recordDestinationResult("openFailed");
        co_return DestinationSwitchResult::openFailed();
    }
    // Still the newest: the file manager comes forward now, as the open would have brought it.
    services_.refreshRunningApps();
    // The list was refreshed just above because the open may have started the file manager. The
    // result of the activation is ignored: the folder is open either way, and the window search
    // below still runs.
    if (const auto* app = runningAppMatching(services_.catalog.runningApps(), *opener)) (void)applications.activate(*app, false);
    // Asked again rather than remembered from above, since the permission can change while the
    // open is awaited.
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        const std::string summary =
            localizedFormatOf("Opened %@; exact window focus needs Accessibility permission", displayName);
        services_.feed.setLastActionSummary(summary);
        services_.transientNoticePresenter.present(TransientShortcutNoticeContent::warning(summary, "hand.raised"), TransientNoticeDisplayDuration::extended,
                                                   std::nullopt);
        recordDestinationResult("openedWithoutAccessibility");
        co_return DestinationSwitchResult::openedWithoutAccessibility();
    }
    auto result = co_await focusOpenedFinderWindow(folder, *opener, sequence);
    // Once this object is gone nothing may be reported through `services_`, but a result already
    // reached is still handed back.
    if (alive.expired()) co_return result.value_or(DestinationSwitchResult::cancelled());
    if (result) {
        // The summary was set where the window was focused or refused, so only telemetry is left
        // to record. These names differ from `focusedExisting` and `focusFailed`, which tell that
        // no open was needed.
        recordDestinationResult(result->kind == DestinationSwitchResult::Kind::focused ? "opened" : "openedFocusFailed");
        co_return std::move(*result);
    }
    // No window, because a newer press or focus overtook the wait: that one speaks, not this.
    if (co_await isCancelled() || services_.explicitFocus.value() != sequence) co_return DestinationSwitchResult::cancelled();
    // Reached when all the waits ran out without a matching window. The open itself succeeded, so
    // there is a summary but no warning notice.
    services_.feed.setLastActionSummary(localizedFormatOf("Opened %@", displayName));
    recordDestinationResult("openedWithoutExactWindow");
    co_return DestinationSwitchResult::openedWithoutExactWindow();
}

DestinationSwitchResult DestinationSwitching::reportDestinationUnavailable(const DestinationBinding& binding) {
    const std::string summary = localizedFormatOf("%@ is unavailable", binding.displayName());
    services_.feed.setLastActionSummary(summary);
    services_.transientNoticePresenter.present(TransientShortcutNoticeContent::warning(summary, "externaldrive.badge.exclamationmark"),
                                               TransientNoticeDisplayDuration::extended, std::nullopt);
    recordDestinationResult("unavailable");
    return DestinationSwitchResult::unavailable();
}

// An empty result means no window shows the folder and the caller should open it. Once a window is
// picked the outcome is final and already reported here, whether or not it took the focus.
std::optional<DestinationSwitchResult> DestinationSwitching::focusExistingFinderWindow(const FileURL& folder,
                                                                                      const RunningAppSnapshot& app) {
    const auto picked = pickFinderWindow(matchingFinderWindows(folder, services_.focus.windowsOf(app, true)));
    if (!picked) return std::nullopt;
    const SelectedWindow selected{*picked, app};
    // Read before the attempt, because `reportFocusFailure` is given the count as it stood before
    // `focusWindow` ran.
    const std::uint64_t reportsBefore = services_.focus.unreachableSpaceReports();
    if (services_.focus.focusWindow(*picked, app)) {
        services_.feed.setLastActionSummary(localizedFormatOf("Focused %@", folder.lastPathComponent()));
        recordDestinationResult("focusedExisting");
        return DestinationSwitchResult::focused(selected);
    }
    services_.focus.reportFocusFailure(reportsBefore, folder.lastPathComponent());
    recordDestinationResult("focusFailed");
    return DestinationSwitchResult::focusFailed(selected);
}

// Looks for the window once after each delay and stops at the first match. An empty result has two
// meanings, time ran out or the wait was overtaken, so the caller checks the sequence again to
// tell them apart. The arguments are values because they must survive the sleeps.
Task<std::optional<DestinationSwitchResult>> DestinationSwitching::focusOpenedFinderWindow(FileURL folder, AppIdentity opener,
                                                                                          std::uint64_t sequence) {
    const std::weak_ptr<int> alive = alive_;
    for (const Duration delay : finderWindowWaitDelays) {
        try {
            co_await sleepFor(delay);
        } catch (const CancellationError&) {
            co_return std::nullopt;
        }
        // Checked after each sleep, before anything is refreshed or focused, so that an overtaken
        // switch cannot take the focus from the newer one.
        if (co_await isCancelled() || alive.expired() || services_.explicitFocus.value() != sequence) co_return std::nullopt;
        services_.refreshRunningApps();
        const auto* found = runningAppMatching(services_.catalog.runningApps(), opener);
        // The file manager may still be starting; the next delay gives it another chance.
        if (!found) continue;
        // Copied out of the catalog, so the snapshot does not depend on the list staying as it is.
        const RunningAppSnapshot app = *found;
        const auto matching = matchingFinderWindows(folder, services_.focus.windowsOf(app, true));
        if (matching.empty()) continue;
        // Takes the first match instead of using `pickFinderWindow`, which steps past a focused
        // window. With A and B matching and A focused after the open, that would move on to B,
        // while this stays on A.
        const WindowSnapshot& window = matching.front();
        const std::uint64_t reportsBefore = services_.focus.unreachableSpaceReports();
        if (services_.focus.focusWindow(window, app)) {
            services_.feed.setLastActionSummary(localizedFormatOf("Opened %@", folder.lastPathComponent()));
            co_return DestinationSwitchResult::focused(SelectedWindow{window, app});
        }
        // A refusal ends the wait; the remaining delays are not used to try again.
        services_.focus.reportFocusFailure(reportsBefore, folder.lastPathComponent());
        co_return DestinationSwitchResult::focusFailed(SelectedWindow{window, app});
    }
    co_return std::nullopt;
}

// Compares paths after standardizing them and resolving symbolic links on both sides, so a window
// opened through a link still matches its target folder. The windows keep their given order, which
// `pickFinderWindow` relies on to walk through them.
std::vector<WindowSnapshot> DestinationSwitching::matchingFinderWindows(const FileURL& folder,
                                                                        const std::vector<WindowSnapshot>& windows) const {
    const auto& references = services_.folderReferences;
    const auto target = references.resolvingSymbolicLinks(folder.standardized().path()).string();
    std::vector<WindowSnapshot> matching;
    for (const auto& window : windows) {
        // A window that names no document cannot be tied to a folder.
        if (!window.document) continue;
        const auto& text = *window.document;
        std::optional<FileURL> url;
        // The document may be a file URL or an absolute path. Text of another form, or a URL that
        // does not parse, leaves `url` empty and the window is skipped.
        if (text.starts_with("file:")) {
            url = FileURL::parse(text);
        } else if (text.starts_with("/")) {
            url = FileURL::fromPath(text, true);
        }
        if (!url) continue;
        if (references.resolvingSymbolicLinks(url->standardized().path()).string() == target) matching.push_back(window);
    }
    return matching;
}

std::optional<WindowSnapshot> DestinationSwitching::pickFinderWindow(const std::vector<WindowSnapshot>& matching) {
    if (matching.empty()) return std::nullopt;
    // With three matches and the last one focused, (2 + 1) % 3 gives 0 and the walk starts over at
    // the first. A single focused match gives (0 + 1) % 1 = 0, so it is picked again.
    const auto focused = std::ranges::find_if(matching, [](const WindowSnapshot& w) { return w.isFocused; });
    if (focused == matching.end()) return matching.front();
    // Pressing again while one of several is focused walks on through them in window order.
    return matching[(static_cast<std::size_t>(focused - matching.begin()) + 1) % matching.size()];
}

}  // namespace torvane

// Dispatch, the two commands that only report (status and apps), app selectors and the outcome
// telemetry. The other handlers live in TorvaneCommandRouter<Command>.cpp.
#include "Features/CommandAPI/TorvaneCommandRouter.hpp"

#include <fmt/format.h>

#include <set>

#include "Features/CommandAPI/CommandOutcomeResponses.hpp"
#include "Features/CommandAPI/TorvaneCommandEnumerations.hpp"
#include "OS/BundleReader.hpp"
#include "Platform/Accessibility/PermissionStatus.hpp"
#include "Settings/ShortcutDisplayOrder.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

TorvaneCommandRouter::TorvaneCommandRouter(TorvaneCommandRouterServices services) : services_(std::move(services)) {}

Task<TorvaneCommandResponse> TorvaneCommandRouter::handle(TorvaneCommandRequest request, TorvaneCommandSource source) {
    // Copied before the request is moved into route, because the telemetry below still needs it.
    const TorvaneCommand command = request.command;
    // Every way out of route, refusals included, comes back here as one response, so an outcome is
    // recorded in a single place.
    auto response = co_await route(std::move(request), source);
    co_return recordRequestOutcome(std::move(response), command, source);
}

Task<TorvaneCommandResponse> TorvaneCommandRouter::route(TorvaneCommandRequest request, TorvaneCommandSource source) {
    // Checked before the arguments are looked at, so a request of another version reaches no
    // handler, not even for status.
    if (request.version != torvaneCommandProtocolVersion) {
        co_return TorvaneCommandResponse::failure(
            fmt::format("Unsupported command protocol version {}.", request.version), "unsupported-version");
    }
    const AppSwitchSource switchSource = appSwitchSource(source);
    // Each case ends in co_return and there is no default. Cases that co_await may suspend while
    // the coordinator or a handler works; the others finish without giving up the thread.
    switch (request.command) {
        case TorvaneCommand::status:
            co_return statusResponse();
        case TorvaneCommand::apps:
            // Without arguments the full list is given, since configuredOnly then counts as false.
            co_return appsResponse(request.apps && request.apps->configuredOnly);
        case TorvaneCommand::focus:
            if (!request.focus) co_return TorvaneCommandResponse::failure("Focus needs exactly one app selector.", "missing-target");
            co_return co_await handleFocusCommand(std::move(request.focus->app), switchSource);
        case TorvaneCommand::finder: {
            // Missing arguments are no error here: a default TorvaneFinderCommand stands in, and
            // handleFinderCommand itself refuses a focus without a target.
            auto finder = request.finder.value_or(TorvaneFinderCommand{});
            co_return co_await handleFinderCommand(finder.action, std::move(finder.target));
        }
        case TorvaneCommand::profiles: {
            const auto profiles = request.profiles.value_or(TorvaneProfilesCommand{});
            co_return handleProfilesCommand(profiles.action, profiles.profile);
        }
        case TorvaneCommand::window:
            if (!request.window) co_return TorvaneCommandResponse::failure("Window needs an action.", "missing-window-action");
            co_return co_await handleWindowCommand(std::move(*request.window), switchSource);
        case TorvaneCommand::workspace:
            if (!request.workspace) {
                co_return TorvaneCommandResponse::failure("Workspace command is missing.", "missing-workspace-command");
            }
            co_return co_await routeWorkspaceCommand(std::move(*request.workspace), switchSource);
        case TorvaneCommand::shortcut:
            if (!request.shortcut) {
                co_return TorvaneCommandResponse::failure("Shortcut command is missing.", "missing-shortcut-command");
            }
            co_return handleShortcutCommand(*request.shortcut, switchSource);
        case TorvaneCommand::regression:
            // The handler is tested before the arguments, so where there is none the answer is
            // "regression-unavailable" even if the action is missing too.
            if (!services_.regressionHandler) {
                co_return TorvaneCommandResponse::failure(
                    "Regression commands are available only in Torvane development builds.", "regression-unavailable");
            }
            if (!request.regression) {
                co_return TorvaneCommandResponse::failure("Regression needs an action.", "missing-regression-action");
            }
            co_return co_await services_.regressionHandler->handle(std::move(*request.regression));
        case TorvaneCommand::desktop:
            if (!services_.desktopHandler) {
                co_return TorvaneCommandResponse::failure(
                    "Desktop commands are available only while Torvane runs on the simulated desktop.", "desktop-unavailable");
            }
            // As with finder and profiles, absent arguments become a default command instead of a
            // refusal.
            co_return services_.desktopHandler->handle(request.desktop.value_or(TorvaneDesktopCommand{}));
        case TorvaneCommand::settings:
            // The first test keeps an empty std::function from being called, which would throw. An
            // absent opener and one that returns false give the same answer.
            if (!services_.openSettingsWindow || !services_.openSettingsWindow()) {
                co_return TorvaneCommandResponse::failure("Torvane has no settings window to open here.",
                                                          "settings-unavailable");
            }
            co_return successResponse("settings-opened", "Opened the settings window.");
    }
    // Reached only when command holds a value that none of the cases names.
    co_return TorvaneCommandResponse::failure("Unsupported command.", "invalid-request");
}

TorvaneCommandResponse TorvaneCommandRouter::recordRequestOutcome(TorvaneCommandResponse response, TorvaneCommand command,
                                                                  TorvaneCommandSource source) {
    // Only successful status requests go unrecorded. A status request refused for its protocol
    // version has ok false and is recorded like any other failure.
    if (command == TorvaneCommand::status && response.ok) return response;
    if (services_.telemetry) {
        // The prefix separates refusals from successes in one field: opening the settings gives
        // "settings-opened", while having no window to open gives "failed.settings-unavailable".
        const std::string result = response.ok ? response.code : "failed." + response.code;
        services_.telemetry(
            TelemetrySignal::commandAPIRequest(std::string(rawValue(command)), std::string(rawValue(source)), result));
    }
    return response;
}

TorvaneCommandResponse TorvaneCommandRouter::statusResponse() {
    const auto& bundle = services_.bundle;
    TorvaneCommandResponse response;
    response.ok = true;
    response.code = "ok";
    response.message = "Torvane is running.";
    // Bundle fields that are absent get a fallback text, so the status answer succeeds even
    // without bundle information. configuredAppCount counts bindings, whether or not their apps
    // are running.
    response.status = TorvaneStatusPayload{
        .appName = bundle.text(os::BundleInfoKey::name).value_or("Torvane"),
        .bundleIdentifier = bundle.bundleIdentifier.value_or("unknown"),
        .version = bundle.text(os::BundleInfoKey::shortVersion).value_or("unknown"),
        .build = bundle.text(os::BundleInfoKey::version).value_or("unknown"),
        .accessibility = std::string(rawValue(services_.permissionClient.currentPermissionStatus())),
        .configuredAppCount = static_cast<std::int64_t>(services_.settingsStore.settings().bindings.size()),
        .activeProfileName = services_.settingsStore.activeProfileName(),
        .socketPath = services_.socketPath,
    };
    return response;
}

std::vector<AppBinding> TorvaneCommandRouter::bindingsInDisplayOrder() const {
    // auto makes a copy, so sorting leaves the order kept by the settings store untouched.
    auto bindings = services_.settingsStore.settings().bindings;
    sortAppBindingsByDisplayOrder(bindings);
    return bindings;
}

std::vector<TorvaneAppPayload> TorvaneCommandRouter::configuredAppPayloads(const std::vector<RunningAppSnapshot>& runningApps) {
    // Read once because the modifiers are shared by all bindings; the layer and the key come from
    // each binding.
    const ShortcutModifierSet modifiers = services_.settingsStore.appShortcutModifiers();
    std::vector<TorvaneAppPayload> payloads;
    for (const auto& binding : bindingsInDisplayOrder()) {
        // The binding's own matches decides, not a comparison of the payload fields. Each binding
        // gives exactly one payload, in display order, running or not.
        const bool running = std::ranges::any_of(
            runningApps, [&](const RunningAppSnapshot& app) { return binding.app.matches(app.identity()); });
        payloads.push_back(TorvaneAppPayload{
            .name = binding.app.fallbackName,
            .bundleIdentifier = binding.app.bundleIdentifier,
            .key = services_.shortcutNaming.text(modifiers, binding.shortcutLayer, binding.keyBinding),
            .configured = true,
            .running = running,
        });
    }
    return payloads;
}

TorvaneCommandResponse TorvaneCommandRouter::appsResponse(bool configuredOnly) {
    // Must come before runningApps() is read, or the list and the running marks would show the
    // state from the last refresh.
    services_.coordinator.refreshRunningApps();
    const auto running = services_.coordinator.runningApps();
    auto configured = configuredAppPayloads(running);

    TorvaneCommandResponse response;
    response.ok = true;
    response.code = "ok";
    // This branch returns the bindings as they are, without removing duplicates: two bindings for
    // one bundle identifier give two entries here, but one in the full list below.
    if (configuredOnly) {
        response.message = configured.empty() ? "No configured app shortcuts." : "Configured app shortcuts.";
        response.apps = std::move(configured);
        return response;
    }
    // A running app that has a binding is listed once, as its configured entry; two instances of
    // one app are listed once.
    const auto keyOf = [](const TorvaneAppPayload& payload) {
        // The prefixes keep the two kinds of key apart, so an app without an identifier whose name
        // happens to equal another app's bundle identifier is not dropped as its duplicate.
        return payload.bundleIdentifier ? "bundle:" + *payload.bundleIdentifier : "name:" + payload.name;
    };
    std::set<std::string> keys;
    std::vector<TorvaneAppPayload> apps;
    const auto add = [&](TorvaneAppPayload payload) {
        // insert reports false in second when the key is already there, so the first payload with
        // a key wins and later ones are discarded.
        if (keys.insert(keyOf(payload)).second) apps.push_back(std::move(payload));
    };
    // Configured entries must go in first to win over running ones. One binding for an app with
    // two running instances makes three payloads with the same key; only the configured one is
    // kept, with its shortcut text.
    for (auto& payload : configured) add(std::move(payload));
    for (const auto& app : running) {
        // key stays unset, since an app that is added here has no configured entry under the same
        // key.
        add(TorvaneAppPayload{.name = app.localizedName, .bundleIdentifier = app.bundleIdentifier, .configured = false, .running = true});
    }
    response.message = apps.empty() ? "No apps found." : "Apps found.";
    response.apps = std::move(apps);
    return response;
}

std::expected<CommandAppTarget, TorvaneCommandResponse> TorvaneCommandRouter::resolveAppTarget(
    const TorvaneAppSelector& selector) {
    // Comes before the candidates are built, because they take their copy of the running apps
    // below.
    services_.coordinator.refreshRunningApps();
    // The installed apps are scanned at most once for both looks.
    std::optional<std::vector<InstalledAppSnapshot>> installed;
    // Both looks below work on this one set of candidates, so the choice of a target and the
    // explanation of a failure rest on the same bindings and running apps.
    const CommandAppCandidates candidates{
        .bindings = bindingsInDisplayOrder(),
        .runningApps = services_.coordinator.runningApps(),
        .installedApps =
            [this, &installed] {
                // Runs only when a lookup asks for the installed apps, and fills the local above
                // on the first call. The lambda holds that local by reference, so candidates must
                // not outlive this function.
                if (!installed) installed = services_.appProvider.installedApplications();
                return *installed;
            },
    };
    if (auto target = resolveAppSelector(selector, candidates)) return std::move(*target);
    // Only a failed lookup gets here. The second look gathers the names that made the selector
    // ambiguous, so the answer can tell that case from no match.
    return std::unexpected(appNotFoundResponse(ambiguousAppNameCandidates(selector, candidates)));
}

}  // namespace torvane

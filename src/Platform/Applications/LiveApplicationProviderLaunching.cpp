// Launching, reopening and opening with an app. The workspace may call a completion on any
// thread and after the asking task has gone: each completion holds only copies (the logger, the
// texts of its log line and the task's completion, which hands the answer to the main executor
// and drops it when the task was cancelled), never the provider or the task's frame.

#include <fmt/format.h>

#include "Foundation/Completion.hpp"
#include "Platform/Applications/AppIcon.hpp"
#include "Platform/Applications/LaunchModifierWait.hpp"
#include "Platform/Applications/LiveApplicationProvider.hpp"
#include "Platform/Applications/RunningAppOrdering.hpp"

namespace torvane {

std::optional<os::RunningApplication> LiveApplicationProvider::runningApplication(const AppIdentity& identity) {
    // The first in the workspace's order; activation policy and termination play no part.
    for (auto& application : services_.workspace.runningApplications()) {
        if (identityNames(identity, application)) return std::move(application);
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> LiveApplicationProvider::resolveApplicationURL(const AppIdentity& identity) {
    // A stored location whose bundle is gone falls back to the bundle identifier.
    if (identity.bundleURL && services_.applicationFolders.fileExists(identity.bundleURL->path())) {
        return identity.bundleURL->path();
    }
    if (identity.bundleIdentifier) return services_.workspace.urlForApplication(*identity.bundleIdentifier);
    return std::nullopt;
}

Task<void> LiveApplicationProvider::waitForLaunchModifiersRelease() { return waitForModifiers(shared_from_this()); }

Task<void> LiveApplicationProvider::waitForModifiers(Self self) {
    auto& services = self->services_;
    co_await torvane::waitForLaunchModifiersRelease(services.keyEvents, services.eventMonitors, services.logger);
}

Task<bool> LiveApplicationProvider::launchOrActivate(AppIdentity identity, AppOpenActivation activation) {
    return launchOrActivateApp(shared_from_this(), std::move(identity), activation);
}

Task<bool> LiveApplicationProvider::reopen(RunningAppSnapshot app, AppIdentity fallbackIdentity,
                                           AppOpenActivation activation) {
    return reopenApp(shared_from_this(), std::move(app), std::move(fallbackIdentity), activation);
}

Task<bool> LiveApplicationProvider::openURLs(std::vector<std::string> urls, AppIdentity identity,
                                             AppOpenActivation activation) {
    return openURLsWithApp(shared_from_this(), std::move(urls), std::move(identity), activation);
}

Task<bool> LiveApplicationProvider::launchOrActivateApp(Self self, AppIdentity identity, AppOpenActivation activation) {
    auto& services = self->services_;
    if (const auto application = self->runningApplication(identity)) {
        if (activation == AppOpenActivation::staysBehind) co_return true;
        auto snapshot = runningAppSnapshot(*application);
        if (!snapshot) {
            // An app without a name goes by the name the settings know it by.
            snapshot = RunningAppSnapshot{
                .localizedName = identity.fallbackName,
                .bundleIdentifier = application->bundleIdentifier,
                .bundleURL = application->bundleURL ? std::optional(FileURL::fromPath(*application->bundleURL, true))
                                                    : std::nullopt,
                .processIdentifier = application->processIdentifier,
                .isActive = application->isActive,
                .isHidden = application->isHidden,
                .icon = application->icon.value_or(std::string(placeholderAppIcon)),
            };
        }
        co_return self->activate(*snapshot, true);
    }
    const auto location = self->resolveApplicationURL(identity);
    if (!location) {
        services.logger.error(fmt::format("Could not resolve app URL for {}", identity.fallbackName));
        co_return false;
    }
    co_return co_await self->openApplication(*location, "Launch", identity.fallbackName, activation);
}

Task<bool> LiveApplicationProvider::reopenApp(Self self, RunningAppSnapshot app, AppIdentity fallbackIdentity,
                                              AppOpenActivation activation) {
    // The app's current location first: it may have moved since the snapshot was taken.
    std::optional<std::filesystem::path> location;
    if (const auto application = self->runningApplication(app); application && application->bundleURL) {
        location = application->bundleURL;
    } else if (app.bundleURL) {
        location = app.bundleURL->path();
    } else {
        location = self->resolveApplicationURL(fallbackIdentity);
    }
    if (!location) {
        self->services_.logger.error(
            fmt::format("Could not resolve app URL for reopen request: {}", app.localizedName));
        co_return false;
    }
    co_return co_await self->openApplication(*location, "Reopen", app.localizedName, activation);
}

Task<bool> LiveApplicationProvider::openApplication(std::filesystem::path location, std::string operation,
                                                    std::string name, AppOpenActivation activation) {
    // Named, as every lambda handed to an awaitable here: g++ 12 destroys one written inside a
    // co_await expression twice.
    auto request = [&](Completion<bool> done) {
        services_.workspace.openApplication(
            location, os::OpenConfiguration{.activates = activation == AppOpenActivation::bringsForward},
            [logger = services_.logger, operation, name, done](std::optional<os::RunningApplication>,
                                                               std::optional<os::WorkspaceError> error) {
                if (error) logger.error(fmt::format("{} failed for {}: {}", operation, name, error->localizedDescription));
                done(!error);
            });
    };
    co_return co_await withCompletion<bool>(std::move(request));
}

Task<bool> LiveApplicationProvider::openURLsWithApp(Self self, std::vector<std::string> urls, AppIdentity identity,
                                                    AppOpenActivation activation) {
    auto& services = self->services_;
    const auto location = self->resolveApplicationURL(identity);
    if (!location) {
        services.logger.error(fmt::format("Could not resolve app URL for destination open: {}", identity.fallbackName));
        co_return false;
    }
    auto request = [&](Completion<bool> done) {
        services.workspace.openURLs(
            urls, *location, os::OpenConfiguration{.activates = activation == AppOpenActivation::bringsForward},
            [logger = services.logger, name = identity.fallbackName, done](std::optional<os::WorkspaceError> error) {
                if (error) {
                    logger.error(fmt::format("Destination open failed for {}: {} {}", name, error->domain, error->code));
                }
                done(!error);
            });
    };
    co_return co_await withCompletion<bool>(std::move(request));
}

}  // namespace torvane

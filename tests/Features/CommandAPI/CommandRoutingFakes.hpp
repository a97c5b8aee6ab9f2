/*
 * Answers the router from public fields that a test fills in, and keeps what the router asked for
 * in other public fields that the test reads afterwards. The coordinator fake logs each kind of
 * call separately, so the order between calls of different kinds is not kept. The folder fake
 * works on path text alone and never touches the disk. The free functions at the end build the
 * snapshots and bindings that go into these fields. No fake locks anything, so a test has to use
 * them from one thread at a time.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "Features/CommandAPI/TorvaneCommandRouter.hpp"

// Stand-ins for what the command router reads and drives, for tests and benchmarks.

namespace torvane::testing {

// Settings as the router reads them, set by the test.
class FakeRoutingSettings final : public CommandRoutingSettingsProviding {
public:
    // This reference and the one from destinationBindings point into `current`, so a change the
    // test makes there is seen even through a reference taken earlier.
    const AppSettings& settings() const override { return current; }
    const std::vector<DestinationBinding>& destinationBindings() const override { return current.destinationBindings; }
    ShortcutModifierSet appShortcutModifiers() const override { return current.appShortcutModifiers; }
    std::string activeProfileName() const override { return profileName; }
    std::vector<SettingsProfileSummary> profileSummaries() const override { return summaries; }

    AppSettings current{};
    // Kept apart from `summaries`: marking another summary active leaves this name as it is, so a
    // test that needs the two to agree sets both.
    std::string profileName = "Default";
    std::vector<SettingsProfileSummary> summaries{};
};

// The switching hub as the router sees it: every call is recorded and answered with the outcome
// the test set.
class FakeRoutingCoordinator final : public CommandRoutingCoordinating {
public:
    const std::vector<RunningAppSnapshot>& runningApps() const override { return running; }
    // Replaces the list rather than adding to it. A test that fills `running` but leaves
    // appsAfterRefresh empty has no running apps after the first refresh. Giving the two lists
    // different contents shows whether a lookup came before or after a refresh.
    void refreshRunningApps() override {
        ++refreshCount;
        running = appsAfterRefresh;
    }
    Task<AppSwitchResult> switchToApp(AppSwitchRequest request) override {
        switchRequests.push_back(request);
        co_return switchResult;
    }
    Task<DestinationSwitchResult> switchToDestination(DestinationBinding binding) override {
        // The binding is recorded first, then the hook runs, then the result is read. The hook can
        // already see this binding in `destinations`, and a destinationResult it sets is the
        // answer to this very call.
        destinations.push_back(binding);
        if (onDestinationSwitch) onDestinationSwitch();
        co_return destinationResult;
    }
    Task<DirectWindowCommandResult> performWindowPlacementCommand(DirectWindowCommand command,
                                                                  std::optional<AppSwitchRequest> request) override {
        placements.emplace_back(std::move(command), std::move(request));
        co_return placementResult;
    }
    Task<AppSwitchResult> performWindowCycleCommand(std::optional<AppSwitchRequest> request) override {
        cycleRequests.push_back(std::move(request));
        co_return cycleResult;
    }
    // Answers directly instead of through a Task, so the call is recorded by the time it returns.
    WorkspaceCycleResult performWorkspaceCommand(std::optional<AppSwitchRequest> request) override {
        workspaceRequests.push_back(std::move(request));
        return workspaceResult;
    }
    Task<WorkspaceShowResult> performWorkspaceShowCommand(std::optional<AppSwitchRequest> request,
                                                          std::optional<Uuid> workspaceID) override {
        workspaceShowRequests.push_back({std::move(request), workspaceID});
        co_return workspaceShowResult;
    }
    WorkspaceListResult performWorkspaceListCommand() override {
        // There is no argument to keep, so a counter takes the place of a log.
        ++workspaceListCount;
        return workspaceList;
    }
    Task<WindowHistoryNavigationResult> handleWindowHistoryCommand(WindowHistoryDirection direction) override {
        historyDirections.push_back(direction);
        co_return historyResult;
    }
    TemporaryShortcutAssignmentResult performShortcutCommand(std::uint32_t keyCode, std::string keyName, bool windowTarget,
                                                             std::optional<AppSwitchRequest> request) override {
        shortcuts.push_back({keyCode, std::move(keyName), windowTarget, std::move(request)});
        return shortcutResult;
    }

    // Compares member by member, so a test can check a whole shortcut call, request included, in
    // one expectation.
    struct ShortcutCall {
        std::uint32_t keyCode = 0;
        std::string keyName;
        bool windowTarget = false;
        std::optional<AppSwitchRequest> request;
        bool operator==(const ShortcutCall&) const = default;
    };

    // Every call that did something other than read or refresh the running apps.
    std::size_t actionCount() const {
        return switchRequests.size() + destinations.size() + placements.size() + cycleRequests.size() +
               workspaceRequests.size() + historyDirections.size() + shortcuts.size();
    }

    std::vector<RunningAppSnapshot> running{};
    // What a refresh reads: the test's running apps.
    std::vector<RunningAppSnapshot> appsAfterRefresh{};
    int refreshCount = 0;

    // These outcomes apply when a test sets none, and each one answers every later call until it
    // is changed. Not all of them mean that a window was reached: a cycle, for example, answers
    // that there are no selectable windows.
    AppSwitchResult switchResult = AppSwitchResult::launched();
    DestinationSwitchResult destinationResult = DestinationSwitchResult::openedWithoutExactWindow();
    DirectWindowCommandResult placementResult = DirectWindowCommandResult::applied;
    AppSwitchResult cycleResult = AppSwitchResult::noSelectableWindows();
    WorkspaceCycleResult workspaceResult = WorkspaceCycleResult::focused;
    WorkspaceShowResult workspaceShowResult = WorkspaceShowResult::shown;
    WorkspaceListResult workspaceList;
    int workspaceListCount = 0;
    WindowHistoryNavigationResult historyResult = WindowHistoryNavigationResult::focused;
    TemporaryShortcutAssignmentResult shortcutResult = TemporaryShortcutAssignmentResult::assigned;
    // May stay empty; switchToDestination checks it before the call.
    std::function<void()> onDestinationSwitch;

    std::vector<AppSwitchRequest> switchRequests;
    std::vector<DestinationBinding> destinations;
    std::vector<std::pair<DirectWindowCommand, std::optional<AppSwitchRequest>>> placements;
    std::vector<std::optional<AppSwitchRequest>> cycleRequests;
    std::vector<std::optional<AppSwitchRequest>> workspaceRequests;
    struct WorkspaceShowCall {
        std::optional<AppSwitchRequest> request;
        std::optional<Uuid> workspaceID;
    };
    std::vector<WorkspaceShowCall> workspaceShowRequests;
    std::vector<WindowHistoryDirection> historyDirections;
    std::vector<ShortcutCall> shortcuts;
};

class FakeInstalledApps final : public CommandRoutingApplicationProviding {
public:
    std::vector<InstalledAppSnapshot> installedApplications() override {
        // Lets a test tell whether, and how often, the installed apps were read.
        ++readCount;
        return apps;
    }
    std::vector<InstalledAppSnapshot> apps;
    int readCount = 0;
};

class FakePermission final : public CommandRoutingPermissionProviding {
public:
    PermissionStatus currentPermissionStatus() override { return status; }
    PermissionStatus status = PermissionStatus::granted;
};

// Reference data is the folder's path text; a path in `gone` no longer resolves.
class FakeFolderReferences final : public os::FolderReferences {
public:
    // Access is refused for every folder and stopping does nothing, so this fake can't show
    // whether starts and stops are paired.
    bool startAccessing(const std::filesystem::path&) const override { return false; }
    void stopAccessing(const std::filesystem::path&) const override {}
    // The bytes are the characters of the path, so "/a" becomes 47 and 97, and
    // resolveReferenceData turns them back into the same text. Whether the folder exists is not
    // asked.
    std::optional<std::vector<std::uint8_t>> makeReferenceData(const std::filesystem::path& folder) const override {
        const std::string text = folder.string();
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    std::optional<os::FolderReferenceResolution> resolveReferenceData(std::span<const std::uint8_t> data) const override {
        const std::string text(data.begin(), data.end());
        // Empty data and gone paths are turned down before movedTo is consulted, so a path listed
        // in both counts as gone.
        if (text.empty() || gone.contains(text)) return std::nullopt;
        // With "/old" mapped to "/new", data for "/old" resolves to "/new" with the flag true,
        // while data for an unlisted "/x" resolves to "/x" with false. The new path itself is not
        // looked up in `gone`.
        const auto moved = movedTo.find(text);
        return os::FolderReferenceResolution{moved == movedTo.end() ? text : moved->second, moved != movedTo.end()};
    }
    // Every path that was not taken away and holds no file is a folder; no path holds a link.
    bool isFolder(const std::filesystem::path& path) const override {
        // Paths are compared as exact text, so an entry "/a" says nothing about "/a/".
        return !gone.contains(path.string()) && !files.contains(path.string());
    }
    std::filesystem::path resolvingSymbolicLinks(const std::filesystem::path& path) const override {
        // Works on the text alone: "/a/../b" becomes "/b".
        return path.lexically_normal();
    }
    std::set<std::string> gone;
    std::set<std::string> files;
    std::map<std::string, std::string> movedTo;
};

class FakeRegressionHandler final : public RegressionCommandHandling {
public:
    // Every command gets the same failure, so a test checks that the command arrived in `commands`
    // and that this answer came back.
    Task<TorvaneCommandResponse> handle(TorvaneRegressionCommand command) override {
        commands.push_back(command);
        co_return TorvaneCommandResponse::failure("No regression run is active.", "regression-not-running");
    }
    std::vector<TorvaneRegressionCommand> commands;
};

// Takes the bundle identifier first, while runningApp and appBinding take the name first; two
// swapped strings would still compile.
inline AppIdentity appIdentity(std::optional<std::string> bundleIdentifier, std::string name) {
    AppIdentity identity;
    identity.bundleIdentifier = std::move(bundleIdentifier);
    identity.fallbackName = std::move(name);
    return identity;
}

inline RunningAppSnapshot runningApp(std::string name, std::optional<std::string> bundleIdentifier = std::nullopt) {
    RunningAppSnapshot app;
    app.localizedName = std::move(name);
    app.bundleIdentifier = std::move(bundleIdentifier);
    return app;
}

inline AppBinding appBinding(std::string name, std::optional<std::string> bundleIdentifier, std::string key,
                             std::int64_t displayOrder = 0, HyperShortcutLayer layer = HyperShortcutLayer::base) {
    AppBinding binding;
    // A fresh id each time, so two bindings made from the same arguments still differ.
    binding.id = Uuid::random();
    binding.app = appIdentity(std::move(bundleIdentifier), std::move(name));
    // The key code is 0 whatever the key, so these bindings can be told apart by key text but not
    // by code.
    binding.keyBinding = KeyBinding{.keyCode = 0, .key = std::move(key)};
    binding.shortcutLayer = layer;
    binding.displayOrder = displayOrder;
    return binding;
}

}  // namespace torvane::testing

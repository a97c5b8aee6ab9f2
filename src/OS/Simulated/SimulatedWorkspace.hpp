#pragma once

#include <array>
#include <mutex>

#include "Foundation/Signal.hpp"
#include "OS/Workspace.hpp"

namespace torvane::os {

class SimulatedActivation;
class SimulatedApplicationFolders;
class SimulatedDeferredWork;
class SimulatedDesktopRecords;
class SimulatedLaunches;

// Which of the three activation requests an app refuses.
enum class ActivationPath { cooperative, processManager, plain };

// Running apps, activation, launching and opening on the simulated desktop, and the workspace
// notifications, posted to the main executor.
class SimulatedWorkspace final : public Workspace {
public:
    SimulatedWorkspace(SimulatedDesktopRecords& records, SimulatedActivation& activation, SimulatedLaunches& launches,
                       SimulatedApplicationFolders& applicationFolders, SimulatedDeferredWork& later)
        : records_(records), activation_(activation), launches_(launches), applicationFolders_(applicationFolders),
          later_(later) {}

    std::vector<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> runningApplication(ProcessID pid) override;
    RunningApplicationChanges runningApplicationChangesSince(std::uint64_t count) override;
    bool unhide(ProcessID pid) override;
    void yieldActivation(ProcessID toPid) override;
    bool activateFromCurrentApplication(ProcessID pid, ActivationOptions options) override;
    bool activate(ProcessID pid, ActivationOptions options) override;
    std::optional<std::filesystem::path> urlForApplication(std::string_view bundleIdentifier) override;
    // The platform's own file manager, unless a test named another (`setFileManager`).
    std::optional<FileManagerApplication> fileManager() override;
    void setFileManager(std::optional<FileManagerApplication> fileManager);
    std::string iconForFile(const std::filesystem::path& location) override;
    void openApplication(const std::filesystem::path& location, const OpenConfiguration& configuration,
                         OpenApplicationCompletion completion) override;
    void openURLs(const std::vector<std::string>& urls, const std::filesystem::path& applicationLocation,
                  const OpenConfiguration& configuration, OpenCompletion completion) override;
    bool openURL(std::string_view url) override;
    Subscription observe(WorkspaceNotificationName name,
                         std::function<void(const WorkspaceNotification&)> handler) override;

    // Posts a notification as the system would, also one that names no app.
    void notify(WorkspaceNotificationName name, std::optional<RunningApplication> application);
    // Set by tests: the app refuses one kind of activation request.
    void refuseActivation(ProcessID pid, ActivationPath path, bool refuse = true);

private:
    void deliver(const WorkspaceNotification& notification);
    bool requestActivation(ProcessID pid, ActivationOptions options, bool cooperative);
    // Runs `work` when a launch would complete: after the desktop's launch delay, or at the next turn.
    void later(std::function<void()> work);

    SimulatedDesktopRecords& records_;
    SimulatedActivation& activation_;
    SimulatedLaunches& launches_;
    SimulatedApplicationFolders& applicationFolders_;
    SimulatedDeferredWork& later_;
    mutable std::mutex fileManagerMutex_;
    std::optional<FileManagerApplication> fileManager_ = FileManagerApplication{"com.apple.finder", "Finder"};
    std::array<Signal<WorkspaceNotification>, 6> signals_;
};

}  // namespace torvane::os

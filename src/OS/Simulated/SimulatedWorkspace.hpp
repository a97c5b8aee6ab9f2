#pragma once

#include <array>
#include <mutex>

#include "Foundation/Signal.hpp"
#include "OS/Workspace.hpp"

namespace torvane::os {

class SimulatedDesktop;

// Running apps, activation, launching and opening on the simulated desktop.
class SimulatedWorkspace final : public Workspace {
public:
    explicit SimulatedWorkspace(SimulatedDesktop& desktop) : desktop_(desktop) {}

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

    // Called by the desktop on the main executor.
    void deliver(const WorkspaceNotification& notification);

private:
    bool requestActivation(ProcessID pid, ActivationOptions options, bool cooperative);
    // Runs `work` when a launch would complete: after the desktop's launch delay, or at the next turn.
    void later(std::function<void()> work);

    SimulatedDesktop& desktop_;
    mutable std::mutex fileManagerMutex_;
    std::optional<FileManagerApplication> fileManager_ = FileManagerApplication{"com.apple.finder", "Finder"};
    std::array<Signal<WorkspaceNotification>, 6> signals_;
};

}  // namespace torvane::os

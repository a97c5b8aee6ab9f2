#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Features/Switching/SwitchingTestSupport.hpp"
#include "LayoutTestSupport.hpp"

namespace torvane::testing {

// The switching world of `twoDisplayDesktop` with the real workspaces, and helpers that build
// workspaces from window titles.
class WorkspaceTest : public SwitchingTest {
public:
    // The running apps are read once, as the program does when it starts.
    WorkspaceTest() : SwitchingTest(twoDisplayDesktop(), true) { coordinator->refreshRunningApps(); }
    // With `realQuickLayout`, over Quick Layout itself (`quickLayoutCoordinator`).
    explicit WorkspaceTest(const os::DesktopBuilder& builder, bool realQuickLayout = false)
        : SwitchingTest(builder, true, realQuickLayout) {
        coordinator->refreshRunningApps();
    }

    WorkspaceCoordinator& workspaces() { return *workspaceCoordinator; }
    WorkspaceStore& store() { return workspaceCoordinator->store(); }
    // What the store works with, for a workspace collaborator built on its own over the same store.
    WorkspaceStoreServices collaboratorStoreServices() {
        return {.settingsStore = *settingsStore,
                .windowProvider = *provider,
                .spaces = *spaces,
                .screens = desktop.screens(),
                .maximizeRestoreStore = maximizeRestoreStore,
                .runningApps = {},
                .log = logs.loggers.switching};
    }

    SelectedWindow selected(std::string_view app, std::string_view title) {
        return SelectedWindow{windowSnapshot(app, title), runningApp(app)};
    }
    // The window as a member remembered at its current frame.
    LiveWindowReference member(std::string_view app, std::string_view title) {
        const auto window = selected(app, title);
        auto fingerprint = windowFingerprint(window);
        fingerprint.bounds = provider->currentFrame(window.window);
        return LiveWindowReference{Uuid::random(), window.owner.processIdentifier, window.owner.localizedName,
                                   std::move(fingerprint)};
    }
    os::DisplayID display(std::size_t index) { return desktop.screens().screens().at(index).displayID; }
    WorkspaceContext currentContext(std::size_t index) {
        return *store().workspaceContext(desktop.screens().screens().at(index));
    }

    struct Member {
        std::string app;
        std::string title;
        LayoutRegionIDSet regions;
    };
    // A workspace on the first display's shown Space over the layout, its members placed as listed;
    // each member's slot is its regions. Stored.
    WindowWorkspace storeWorkspace(std::string_view layout, const std::vector<Member>& members,
                                   std::size_t displayIndex = 0) {
        auto workspace = WindowWorkspace::make(currentContext(displayIndex), {tree(layout), 0, 50});
        for (const auto& listed : members) {
            workspace.placements.push_back({member(listed.app, listed.title), listed.regions});
            workspace.slotRegionIDs.push_back(listed.regions);
        }
        store().setWorkspace(workspace);
        return workspace;
    }
    // Members remembered from a read that did not ask the window server for window numbers: they
    // are found again through the accessibility list. Stored.
    void forgetWindowNumbers(WindowWorkspace& workspace) {
        for (auto& placement : workspace.placements) placement.member.fingerprint.cgWindowID.reset();
        store().setWorkspace(workspace);
    }
    // The titles of the stored workspace's members, in stored order.
    std::vector<std::string> memberTitles(const WorkspaceContext& context) {
        std::vector<std::string> titles;
        const auto workspace = store().workspace(context);
        if (!workspace) return {"<no workspace>"};
        for (const auto& placement : workspace->placements) titles.push_back(placement.member.fingerprint.title);
        return titles;
    }
    // Moves the window by `dx` points in the window server's space.
    void nudge(std::string_view title, double dx) {
        const auto id = window(title);
        auto frame = desktop.window(id).state.frame;
        frame.origin.x += dx;
        desktop.windowFrames().setWindowFrame(id, frame);
    }
};

}  // namespace torvane::testing

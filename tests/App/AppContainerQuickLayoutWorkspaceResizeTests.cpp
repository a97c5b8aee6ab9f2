// Quick Layout resizing a workspace in the program as it is wired, on the manual clock: the user
// holds the Hyper key on the simulated keyboard over a member of a workspace of two, and the size keys
// resize the workspace's regions around it, every member window following; on the board the keys
// only preview and the release applies.

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ManualClockContainerTest.hpp"
#include "OS/KeyCodes.hpp"
#include "Platform/Hotkeys/LayoutCreatorControl.hpp"

namespace torvane::app_container_quick_layout_workspace_resize_tests {
namespace {

using namespace std::chrono_literals;
namespace vk = os::vk;

// One display showing one Space; an editor's Draft in front and a browser's Docs behind it.
constexpr const char* resizeDesktop = R"(displays:
  - id: 1
    frame: [0, 0, 1440, 900]
    spaces: [1]
    currentSpace: 1
apps:
  - name: Editor
    bundleIdentifier: org.example.editor
    pid: 701
    windows:
      - title: Draft
        frame: [100, 100, 800, 600]
        space: 1
        focused: true
        main: true
  - name: Browser
    bundleIdentifier: org.example.browser
    pid: 702
    windows:
      - title: Docs
        frame: [300, 120, 900, 700]
        space: 1
        focused: true
        main: true
frontmost: Editor
)";

class AppContainerQuickLayoutWorkspaceResizeTest : public testing::ManualClockContainerTest {
protected:
    void SetUp() override {
        ManualClockContainerTest::SetUp();
        startOn(resizeDesktop, "Editor", "Draft");
        buildWorkspace();
    }

    WorkspaceCoordinator& workspaces() { return container_->workspaces(); }

    // The Layout Creator splits the display in two: Draft on the right, Docs on the left.
    void buildWorkspace() {
        workspaces().openLayoutCreator();
        ASSERT_TRUE(workspaces().layoutCreatorSession()) << container_->coordinator().lastActionSummary();
        workspaces().handleLayoutCreatorControl(LayoutCreatorControl::move(LayoutPlacementDirection::right));
        workspaces().handleLayoutCreatorControl(LayoutCreatorControl::placeFocused());
        settle();
        bringForward("Browser", "Docs");
        workspaces().handleLayoutCreatorControl(LayoutCreatorControl::placeFocused());
        settle();
        advance(500ms);
        ASSERT_FALSE(workspaces().layoutCreatorSession()) << "both regions held: the editor closed";
        ASSERT_EQ(workspaces().store().workspaces().size(), 1U);
        built_ = workspace();
        ASSERT_EQ(built_.placements.size(), 2U);
        bringForward("Editor", "Draft");
        ASSERT_TRUE(membersStandInTheirRegions());
    }
    WindowWorkspace workspace() { return workspaces().store().workspaces().front(); }
    Rect regionFrame(const WindowWorkspace& w, const std::string& title) {
        const auto context = *workspaces().store().layoutContext(w.context);
        const auto regions = LayoutPlacementSelection::from(w.layout).regions(context);
        for (const auto& placement : w.placements) {
            if (placement.member.fingerprint.title == title) return *WindowLayoutContext::frame(placement.regionIDs, regions);
        }
        ADD_FAILURE() << "no member " << title;
        return {};
    }
    bool membersStandInTheirRegions() {
        const auto now = workspace();
        return frameOf("Draft").isApproximatelyEqual(regionFrame(now, "Draft"), 1) &&
               frameOf("Docs").isApproximatelyEqual(regionFrame(now, "Docs"), 1);
    }

    // The user holds the built-in Hyper key (Caps Lock, as it comes) and lets go of it.
    void holdHyper() {
        desktop().keyboard().pressKey(vk::capsLock);
        settle();
        ASSERT_TRUE(desktop().keyboard().keyState(os::EventSourceStateID::combinedSessionState, vk::command))
            << "Hyper never went down";
    }
    void releaseHyper() {
        desktop().keyboard().releaseKey(vk::capsLock);
        settle();
    }
    void tap(os::KeyCode key) {
        desktop().keyboard().pressKey(key);
        desktop().keyboard().releaseKey(key);
        settle();
    }
    std::vector<std::string> resizeLines() {
        std::vector<std::string> lines;
        for (const auto& entry : container_->logStore()->entries(WallTime{}, std::set<std::string>{"Switching"})) {
            if (entry.message.starts_with("workspace-resize")) lines.push_back(entry.message);
        }
        return lines;
    }

    WindowWorkspace built_;
};

TEST_F(AppContainerQuickLayoutWorkspaceResizeTest, SizeKeysBeforeTheBoardShowsResizeTheWorkspaceAtOnce) {
    const double draftWidth = frameOf("Draft").width();
    holdHyper();
    tap(vk::equal);
    advance(100ms);  // still short of the hold: the board stays hidden

    EXPECT_FALSE(container_->quickLayout().quickLayoutPlacement() &&
                 container_->quickLayout().quickLayoutPlacement()->presentationPhase == LayoutPlacementPresentationPhase::visible);
    EXPECT_GT(frameOf("Draft").width(), draftWidth + 10) << "Draft's region grew";
    EXPECT_LT(frameOf("Docs").width(), regionFrame(built_, "Docs").width() - 10) << "Docs gave way";
    EXPECT_NE(workspace().layout, built_.layout);
    EXPECT_TRUE(membersStandInTheirRegions());
    EXPECT_EQ(container_->coordinator().lastActionSummary(), "Resized workspace");

    tap(vk::minus);
    advance(100ms);
    EXPECT_NEAR(frameOf("Draft").width(), draftWidth, 2) << "back to the equal split";
    EXPECT_TRUE(membersStandInTheirRegions());

    releaseHyper();
    advance(500ms);
    EXPECT_FALSE(container_->quickLayout().visibleLayoutPlacementMode()) << "the release only closes";
    EXPECT_NEAR(frameOf("Draft").width(), draftWidth, 2);
    const auto lines = resizeLines();
    EXPECT_EQ(std::ranges::count_if(lines, [](const auto& l) { return l.starts_with("workspace-resize committed"); }), 2);
    EXPECT_EQ(workspace().placements.size(), 2U) << "both members stay";
}

TEST_F(AppContainerQuickLayoutWorkspaceResizeTest, OnTheBoardTheKeysPreviewAndTheReleaseApplies) {
    const Rect draft = frameOf("Draft");
    holdHyper();
    advance(1s);  // the hold reached: the board shows
    ASSERT_TRUE(container_->quickLayout().quickLayoutPlacement());
    ASSERT_EQ(container_->quickLayout().quickLayoutPlacement()->presentationPhase, LayoutPlacementPresentationPhase::visible);
    tap(vk::equal);
    tap(vk::equal);
    advance(100ms);
    EXPECT_EQ(frameOf("Draft"), draft) << "only previewed";
    EXPECT_EQ(workspace().layout, built_.layout);

    releaseHyper();
    advance(500ms);
    EXPECT_FALSE(container_->quickLayout().visibleLayoutPlacementMode());
    EXPECT_GT(frameOf("Draft").width(), draft.width() + 10);
    EXPECT_TRUE(membersStandInTheirRegions());
    EXPECT_EQ(container_->coordinator().lastActionSummary(), "Resized workspace");
    EXPECT_EQ(workspace().placements.size(), 2U);
}

}  // namespace
}  // namespace torvane::app_container_quick_layout_workspace_resize_tests

// The workspace resizer built on its own, with recording workspaces, panel and hooks: a resize the
// workspaces cannot take is refused at once, before any worker takes the slot.

#include <gtest/gtest.h>

#include "Features/Layout/QuickLayoutWorkspaceResizer.hpp"
#include "Features/Layout/RecordingLayoutPlacementPanelPresenter.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Platform/Accessibility/AccessibilityTestSupport.hpp"

namespace torvane::testing::quick_layout_workspace_resizer_tests {
namespace {

class QuickLayoutWorkspaceResizerTest : public ::testing::Test {
protected:
    // Declared in order of need: the clock is built on the executor and the log capture on the
    // clock, so moving one above its source would hand over an unbuilt object.
    ManualExecutor executor;
    ManualClock clock{executor};
    LogCapture logs{clock};
    SignalCapture signals;
    // The callback looks up resizer, a member built further down, so it must not run while the
    // fixture is still being constructed. The resizer hears of the finished id before the slot is
    // cleared.
    QuickLayoutTaskSlot slot{TaskContext{executor, clock}, [this](Uuid id) {
                                 resizer.slotFinished(id);
                                 slot.clear();
                             }};
    QuickLayoutReports reports{[] { return nullptr; }, signals.sink()};
    RecordingLayoutPlacementPanelPresenter panel;
    RecordingWorkspaceCoordinator workspaces;
    std::vector<std::string> hooks;
    // Built last, since its services name the members above. The hooks append to one list in the
    // order they are called, so comparing the whole list also shows which ones stayed silent.
    QuickLayoutWorkspaceResizer resizer{QuickLayoutWorkspaceResizerServices{
        .slot = slot,
        .reports = reports,
        .panel = panel,
        .workspaces = [this]() -> WorkspaceCoordinating& { return workspaces; },
        .animationDuration = [] { return std::optional<double>(); },
        .clearVisiblePlacement = [this] { hooks.push_back("clear"); },
        .reveal = [this] { hooks.push_back("reveal"); },
        .reportUnchanged = [this](const SelectedWindow&, bool, std::string summary, std::string) {
            hooks.push_back("unchanged " + summary);
        },
        .focusAfterPlacement = [this](const SelectedWindow&) { hooks.push_back("focus"); },
        .switchingLog = logs.loggers.switching,
    }};
};

TEST_F(QuickLayoutWorkspaceResizerTest, AResizeOfAWorkspaceNoLongerStoredFailsAtOnce) {
    LayoutPlacementCreator placement;
    placement.context = WindowLayoutContext{Rect(0, 0, 1440, 900), {}};
    WorkspaceResizePreview preview;
    // A random id that the recording workspaces were not given, so the preview refers to a
    // workspace they do not hold.
    preview.workspaceID = Uuid::random();
    preview.workspaceContext = WorkspaceContext{1, std::nullopt};

    resizer.apply(preview, SelectedWindow{}, placement, true);

    // The executor is not run between apply and these checks, so the failure must come from the
    // call itself. The list holds the clear alone: no reveal, no focus change and no unchanged
    // report.
    EXPECT_EQ(hooks, std::vector<std::string>{"clear"});
    ASSERT_EQ(panel.notices().size(), 1u);
    EXPECT_EQ(panel.notices().front().message, "Workspace could not be resized");
    EXPECT_EQ(panel.notices().front().referenceFrame, placement.context.availableFrame());
    ASSERT_EQ(signals.named("layout.quick.applied").size(), 1u);
    EXPECT_EQ(signals.named("layout.quick.applied").front().parameters.at("result"), TelemetryValue("workspaceResizeFailed"));
    EXPECT_FALSE(resizer.worker());
    EXPECT_FALSE(slot.isOccupied());
    EXPECT_TRUE(workspaces.calls.empty());
}

}  // namespace
}  // namespace torvane::testing::quick_layout_workspace_resizer_tests

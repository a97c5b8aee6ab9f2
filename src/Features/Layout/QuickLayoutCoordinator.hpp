#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Layout/QuickLayoutPlacementOutcome.hpp"
#include "Features/Layout/QuickLayoutReports.hpp"
#include "Features/Layout/QuickLayoutSwitching.hpp"
#include "Features/Layout/QuickLayoutTaskSlot.hpp"
#include "Features/Layout/QuickLayoutTidyUp.hpp"
#include "Features/Layout/QuickLayoutWindowPlacer.hpp"
#include "Features/Layout/QuickLayoutWorkspaceResizer.hpp"
#include "Features/Layout/WindowFrameAnimating.hpp"
#include "Features/Layout/WindowLayoutEngine.hpp"
#include "Features/Layout/WindowMaximizeRestoreStore.hpp"
#include "Features/Layout/WindowPlacementCoordinator.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Layout/WorkspaceWindowTransaction.hpp"
#include "Foundation/Logger.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"
#include "Settings/SettingsStore.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"

namespace torvane {

// What Quick Layout works with; everything must outlive it.
struct QuickLayoutCoordinatorServices {
    SettingsStore& settingsStore;
    AccessibilityPermissionClient& permissionClient;
    AccessibilityWindowProvider& windowProvider;
    os::Screens& screens;
    WindowLayoutEngine& layoutEngine;
    WindowPlacementCoordinator& placementCoordinator;
    // Animates a plain move; the placement coordinator animates resize steps itself.
    WindowFrameAnimating& frameAnimator;
    // Maximizes and restores a workspace member as a member, so that its workspace keeps it.
    WorkspaceWindowTransaction& memberTransaction;
    LayoutPlacementPanelPresenting& panel;
    TransientNoticePresenting& notices;
    GlobalHotkeyEngine& hotkeyEngine;
    // The workspaces; the container attaches them after building both (`attachWorkspaces`).
    WorkspaceCoordinating* workspaces = nullptr;
    DiagnosticStateReporter& diagnosticStateReporter;
    TaskContext context;
    // The "Hotkeys" category: the hold's lines; "Accessibility": Tidy Up's placements.
    Logger hotkeysLog;
    Logger accessibilityLog;
    // "Switching": the workspace resize lines.
    Logger switchingLog;
    TelemetrySignalSink telemetry;
    // The frames maximized windows go back to, shared with the workspaces.
    WindowMaximizeRestoreStore& maximizeRestoreStore;
    // The desktop's reduce-motion option: placements are then never animated.
    std::function<bool()> reducesMotion;
};

// The Quick Layout session of a Hyper hold, from the hold's first report to the applied placement:
// opening the board for the focused window (hidden until the hold has lasted long enough), the
// control keys, the cancel paths and applying what the board previews to the window. Every
// asynchronous window change runs in one task slot: new work cancels the running task, waits for
// it to end and acts only while its id is still the current one.
//
// Main thread. Reaches app switching only through `QuickLayoutSwitching`, attached after both
// are built. Destroying it cancels its task.
//
// It also runs Tidy Up: the enabled rules in their fixed order over the display under the pointer,
// each window placed once. Its files by concern: `QuickLayoutCoordinator.cpp` (the hold's four
// reports, control routing, cancel and dismiss), `…Presentation.cpp` (opening and revealing, arrows,
// the action key, the next display), `…SizeControls.cpp` (plus, minus and zero; with the overlay
// hidden a change is applied at once), `…Application.cpp` (the task slot and the outcome reports in
// the order activity, clear and hide, focus, notice, summary, telemetry) and `…TidyUp.cpp`.
//
// On a member of a workspace of two or more, the size keys resize the workspace's regions instead
// (`WorkspaceResizePreview`); applying it (`QuickLayoutWorkspaceResizeWorker.cpp`) moves every
// member with the workspaces' `restoreWorkspace` and commits with `commitWorkspaceChange`, at most
// one request waiting behind the running one. The selection mover is shared with the Layout
// Creator: in a session bound to an established workspace an arrow steps from slot to slot,
// otherwise it shapes the layout while keeping off the regions the session's remembered placements
// hold. Maximizing or restoring a member runs a one-window member transaction while it still stands
// where its workspace put it (else it leaves the workspace), so the member stays.
class QuickLayoutCoordinator final : public QuickLayoutCoordinating {
public:
    explicit QuickLayoutCoordinator(QuickLayoutCoordinatorServices services);
    ~QuickLayoutCoordinator() override;
    QuickLayoutCoordinator(const QuickLayoutCoordinator&) = delete;
    QuickLayoutCoordinator& operator=(const QuickLayoutCoordinator&) = delete;

    void attachSwitching(QuickLayoutSwitching& switching) { switching_ = &switching; }
    void attachWorkspaces(WorkspaceCoordinating& workspaces) { services_.workspaces = &workspaces; }

    WindowMaximizeRestoreStore& maximizeRestoreStore() { return maximizeRestoreStore_; }

    // --- QuickLayoutCoordinating ---
    Rect noticeReferenceFrame() override;
    std::optional<LayoutPlacementMode> visibleLayoutPlacementMode() const override { return visibleMode_; }
    void setVisibleLayoutPlacementMode(std::optional<LayoutPlacementMode> mode) override { visibleMode_ = mode; }
    std::optional<LayoutPlacementCreator> visibleLayoutPlacement() const override;
    const std::optional<LayoutPlacementCreator>& quickLayoutPlacement() const override { return placement_; }
    void updateQuickLayoutPlacement(LayoutPlacementCreator placement) override;
    TaskHandle<void> quickLayoutWindowPlacementTask() const override { return slot_.task(); }
    TaskHandle<void> cancelQuickLayoutWindowPlacement() override;
    void cancelQuickLayout(bool animated, bool recordsTelemetry) override;
    void openQuickLayout(std::optional<SelectedWindow> target, bool reveal) override;
    void moveQuickLayoutSelection(LayoutPlacementDirection direction, LayoutPlacementMoveMode mode) override;
    void adjustQuickLayoutSize(QuickLayoutSizeAdjustment adjustment) override;
    void centerQuickLayoutWindow() override;
    void applyQuickLayoutPlacement(const LayoutPlacementCreator& placement) override;
    void clearVisibleLayoutPlacement() override;
    void resetQuickLayoutContinuation(bool cancelsHold) override;
    std::optional<Uuid> quickLayoutWindowPlacementID() const override { return slot_.id(); }
    Uuid scheduleQuickLayoutWindowPlacement(TaskHandle<void> previous, std::function<void(Uuid)> operation) override;
    void clearQuickLayoutWindowPlacementTask() override;
    void continueQuickLayoutAfterSwitch(const AppSwitchResult& result, Uuid sessionID) override;
    void dispatchQuickLayoutControl(const QuickLayoutControl& control) override { applyQuickLayoutControl(control); }
    void handleQuickLayoutControl(const QuickLayoutControl& control) override;
    void handleQuickLayoutHoldRelease(const ShortcutRegistrationOwner& owner) override;
    void tidyUpFromShortcut() override { startTidyUpFromQuickLayout(); }
    void handleQuickLayoutHoldStart(const ShortcutRegistrationOwner& owner) override;
    void handleQuickLayoutHold(const ShortcutRegistrationOwner& owner) override;
    void handleQuickLayoutHoldCancel(const ShortcutRegistrationOwner& owner) override;
    void endQuickLayoutDiagnosticState() override;
    void publishQuickLayoutActivity() override;

    // --- Opening (QuickLayoutCoordinatorPresentation.cpp) ---
    void requestQuickLayoutOpening(std::optional<SelectedWindow> target, bool revealsImmediately);
    void revealQuickLayout();

    // --- Controls (QuickLayoutCoordinatorControls.cpp) ---
    void applyQuickLayoutControl(const QuickLayoutControl& control);
    void quickLayoutActionModifierChanged(bool isPressed);
    void cancelQuickLayoutActionModifier();
    void endQuickLayoutActionModifier();
    void moveQuickLayoutToNextDisplay();

    // --- Cancelling and closing ---
    void cancelQuickLayoutFromControl();
    void dismissQuickLayout();
    void startTidyUpFromQuickLayout();

    // --- Tidy Up (QuickLayoutTidyUp) ---
    // Tidies the display under the pointer and reports against `noticeFrame`.
    void runTidyUp(Rect noticeFrame) { tidyUp_.run(noticeFrame); }

    // Makes `operation` the current task of the slot every window change runs in (a new id, returned).
    Uuid scheduleQuickLayoutTask(TaskHandle<void> previous, std::function<Task<void>(Uuid)> operation) {
        return slot_.schedule(std::move(previous), std::move(operation));
    }
    const std::optional<QuickLayoutWorkspaceResizeWorkerState>& quickLayoutWorkspaceResizeWorker() const {
        return resizer_.worker();
    }

private:
    const AppSettings& settings() const { return services_.settingsStore.settings(); }
    WorkspaceCoordinating& workspaces() const { return *services_.workspaces; }
    void endContinuationSession();
    void cancelEngineHold();
    void performContinuationEffect(const QuickLayoutContinuationReducer<SelectedWindow>::Effect& effect);
    bool isQuickLayoutOpen() const { return visibleMode_ == LayoutPlacementMode::quickLayout && placement_.has_value(); }
    // Stores the session and refreshes the overlay with it.
    void storeAndShow(LayoutPlacementCreator placement);
    void syncControlHotkeys();

    // Size controls (QuickLayoutCoordinatorSizeControls.cpp).
    void resizeQuickLayoutSelectedRegions(std::optional<QuickLayoutSizeAdjustment> adjustment, LayoutPlacementCreator placement);
    void applyQuickLayoutWindowFrameDirectly(const LayoutPlacementCreator& placement);
    // The size keys on a member of a workspace of two or more: previews the workspace's regions
    // resized around it; false when the control is not the workspace's.
    bool previewWorkspaceRegionResize(std::optional<QuickLayoutSizeAdjustment> adjustment, LayoutPlacementCreator placement);
    // The stored session's workspace preview applied at once, the session kept open.
    void applyStoredWorkspaceResizePreview();


    // Applying (QuickLayoutCoordinatorApplication.cpp; the window itself: QuickLayoutWindowPlacer;
    // the outcome: QuickLayoutPlacementOutcome).
    bool animatesPlacement() const;

    QuickLayoutCoordinatorServices services_;
    QuickLayoutSwitching* switching_ = nullptr;
    std::optional<LayoutPlacementMode> visibleMode_;
    std::optional<LayoutPlacementCreator> placement_;
    std::optional<DiagnosticStateSession> diagnosticSession_;
    WindowMaximizeRestoreStore& maximizeRestoreStore_;
    QuickLayoutReports reports_;
    QuickLayoutTidyUp tidyUp_;
    QuickLayoutWindowPlacer placer_;
    QuickLayoutPlacementOutcome outcome_;
    QuickLayoutTaskSlot slot_;
    QuickLayoutWorkspaceResizer resizer_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The activity kind a region placement reports: a half made by one left or right arrow from a
// fresh board, else `other`.
AppSwitchCoordinatorActivity::QuickLayoutPlacement quickLayoutHalfPlacement(const LayoutPlacementSelection& selection);
// Whether a resize step changed the window's size by more than a point.
bool quickLayoutWindowSizeChanged(const LayoutPlacementCreator& placement, const WindowPlacementResult& result);

}  // namespace torvane

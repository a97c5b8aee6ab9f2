#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Features/Layout/LayoutPlacementCreator.hpp"
#include "Features/Switching/AppSwitchResult.hpp"
#include "Foundation/BoundedRecords.hpp"
#include "Foundation/Geometry.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/Uuid.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Hotkeys/LayoutPlacementDirection.hpp"
#include "Platform/Hotkeys/QuickLayoutControl.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationOwner.hpp"

namespace torvane {

// What app switching asks of Quick Layout: where overlay notices go. Main thread.
class QuickLayoutCoordinating {
public:
    virtual ~QuickLayoutCoordinating() = default;
    // The frame overlay notices are placed against (screen space): the screen of an open Quick
    // Layout or Layout Creator overlay, else the main screen's visible frame.
    virtual Rect noticeReferenceFrame() = 0;

    // --- Placement for the layout switches and the window commands ---

    // The overlay showing, if any.
    virtual std::optional<LayoutPlacementMode> visibleLayoutPlacementMode() const = 0;
    // Stores the mode as it is, without refreshing the control keys.
    virtual void setVisibleLayoutPlacementMode(std::optional<LayoutPlacementMode> mode) = 0;
    // The model of the visible mode (the Layout Creator's or Quick Layout's), none otherwise.
    virtual std::optional<LayoutPlacementCreator> visibleLayoutPlacement() const = 0;
    // The Quick Layout model, whether or not its overlay shows.
    virtual const std::optional<LayoutPlacementCreator>& quickLayoutPlacement() const = 0;
    virtual void updateQuickLayoutPlacement(LayoutPlacementCreator placement) = 0;
    // The running (or last) placement task; may be finished or cancelled.
    virtual TaskHandle<void> quickLayoutWindowPlacementTask() const = 0;
    // Cancels the placement task and clears its id, returning the task (an empty handle when none
    // is held) so that the caller can wait for it to end. The coordinator's own
    // `cancelQuickLayoutWindowPlacement` also drops its deferred opening.
    virtual TaskHandle<void> cancelQuickLayoutWindowPlacement() = 0;
    virtual void cancelQuickLayout(bool animated, bool recordsTelemetry) = 0;
    // Opens Quick Layout on the window (none: the frontmost app's focused window), revealed or
    // with its overlay hidden. A refusal leaves no Quick Layout model.
    virtual void openQuickLayout(std::optional<SelectedWindow> target, bool reveal) = 0;
    virtual void moveQuickLayoutSelection(LayoutPlacementDirection direction, LayoutPlacementMoveMode mode) = 0;
    // One resize step; with the overlay hidden it is applied at once through a new placement task.
    virtual void adjustQuickLayoutSize(QuickLayoutSizeAdjustment adjustment) = 0;
    // Centres the target on its screen; with the overlay hidden it is applied at once.
    virtual void centerQuickLayoutWindow() = 0;
    // Applies what the model previews through a new placement task.
    virtual void applyQuickLayoutPlacement(const LayoutPlacementCreator& placement) = 0;
    // Clears the visible mode and its model and refreshes the control keys.
    virtual void clearVisibleLayoutPlacement() = 0;
    // Ends the continuation session; with `cancelsHold` also cancels the engine's running hold.
    virtual void resetQuickLayoutContinuation(bool cancelsHold) = 0;
    // Publishes `quickLayoutCancelled` while Quick Layout is the visible overlay; nothing otherwise.
    virtual void publishQuickLayoutActivity() = 0;

    // --- The hot-key dispatch and the deferred opening ---

    // The id that marks the current placement task; none after a cancel.
    virtual std::optional<Uuid> quickLayoutWindowPlacementID() const = 0;
    // Makes a new placement task current under a new id (returned): it waits until `previous` has
    // ended and then runs `operation` with that id, unless it was cancelled or superseded meanwhile.
    virtual Uuid scheduleQuickLayoutWindowPlacement(TaskHandle<void> previous, std::function<void(Uuid)> operation) = 0;
    // Lets go of the placement task handle and its id.
    virtual void clearQuickLayoutWindowPlacementTask() = 0;
    // The end of the switch that began continuation session `sessionID`: a focused window carries
    // the hold over to it; anything else ends that session (and the hold, when one ended).
    virtual void continueQuickLayoutAfterSwitch(const AppSwitchResult& result, Uuid sessionID) = 0;
    // A control as an open Quick Layout takes it.
    virtual void dispatchQuickLayoutControl(const QuickLayoutControl& control) = 0;
    // A control as if it had just arrived from the engine.
    virtual void handleQuickLayoutControl(const QuickLayoutControl& control) = 0;
    virtual void handleQuickLayoutHoldRelease(const ShortcutRegistrationOwner& owner) = 0;
    // Tidy Up started by its shortcut; it closes Quick Layout itself.
    virtual void tidyUpFromShortcut() = 0;

    // --- The hot-key engine's hold callbacks, and stopping ---

    // Each acts only for the Quick Layout hold's owner: the hold began, was confirmed (reached its
    // duration) or was cancelled.
    virtual void handleQuickLayoutHoldStart(const ShortcutRegistrationOwner& owner) = 0;
    virtual void handleQuickLayoutHold(const ShortcutRegistrationOwner& owner) = 0;
    virtual void handleQuickLayoutHoldCancel(const ShortcutRegistrationOwner& owner) = 0;
    // Closes the Quick Layout diagnostic state, when one is open.
    virtual void endQuickLayoutDiagnosticState() = 0;
};

// Stands in until Quick Layout exists, and in tests: notices go against the frame
// `mainScreenVisibleFrame` gives. Every placement call is kept as a line of text, in order.
// Without a window provider attached (the program, until Quick Layout is built) it can move no
// window, so it refuses every opening: a window command then fails instead of reporting that a
// window it never touched was already as asked. With one attached, opening makes a hidden or
// revealed model of the target, and a test may script what applying does: each applying call
// (apply, centre, a resize step while hidden) moves the target window to `appliedFrame` (for
// apply, else to the model's preview frame), after `placementDelay` inside a placement task of its
// own (made current under a new placement id, as Quick Layout marks its work) when a task context
// is attached. With a task context, scheduled placement work runs as Quick Layout runs it; without
// one it is only recorded.
class RecordingQuickLayoutCoordinator final : public QuickLayoutCoordinating {
public:
    explicit RecordingQuickLayoutCoordinator(std::function<Rect()> mainScreenVisibleFrame)
        : mainScreenVisibleFrame_(std::move(mainScreenVisibleFrame)) {}
    ~RecordingQuickLayoutCoordinator() override { placementTask_.cancelAndFinish(); }

    void attach(AccessibilityWindowProvider& windowProvider, std::optional<TaskContext> context) {
        windowProvider_ = &windowProvider;
        context_ = std::move(context);
    }
    void useTaskContext(TaskContext context) { context_ = std::move(context); }

    std::optional<LayoutPlacementMode> visibleLayoutPlacementMode() const override { return visibleMode_; }
    void setVisibleLayoutPlacementMode(std::optional<LayoutPlacementMode> mode) override { visibleMode_ = mode; }
    std::optional<LayoutPlacementCreator> visibleLayoutPlacement() const override {
        if (visibleMode_ == LayoutPlacementMode::quickLayout) return placement_;
        if (visibleMode_ == LayoutPlacementMode::layoutCreator) return layoutCreatorPlacement;
        return std::nullopt;
    }
    const std::optional<LayoutPlacementCreator>& quickLayoutPlacement() const override { return placement_; }
    void updateQuickLayoutPlacement(LayoutPlacementCreator placement) override {
        record(fmt::format("updateQuickLayoutPlacement({}, {})", rawValue(placement.previewMode),
                           rawValue(placement.presentationPhase)));
        placement_ = std::move(placement);
    }
    TaskHandle<void> quickLayoutWindowPlacementTask() const override { return placementTask_; }
    TaskHandle<void> cancelQuickLayoutWindowPlacement() override {
        record("cancelQuickLayoutWindowPlacement");
        placementTask_.cancel();
        placementID_.reset();
        return placementTask_;
    }
    void cancelQuickLayout(bool animated, bool recordsTelemetry) override {
        placementTask_.cancel();
        const bool wasVisible = visibleMode_ == LayoutPlacementMode::quickLayout;
        if (wasVisible) {
            visibleMode_.reset();
            placement_.reset();
        }
        record(fmt::format("cancelQuickLayout(animated={}, telemetry={})", animated, recordsTelemetry));
    }
    void openQuickLayout(std::optional<SelectedWindow> target, bool reveal) override {
        record(fmt::format("openQuickLayout({}, reveal={})", target ? target->window.title : "<focused>", reveal));
        if (refusesOpening || !windowProvider_ || !target) return;
        LayoutPlacementCreator made;
        made.target = target;
        made.presentationPhase =
            reveal ? LayoutPlacementPresentationPhase::visible : LayoutPlacementPresentationPhase::hiddenAwaitingInput;
        made.maximizeRestoreFrame = restoreFrame;
        made.maximizedFrame = maximizedFrame;
        made.currentWindowFrame = windowProvider_ ? windowProvider_->currentFrame(target->window) : target->window.bounds;
        placement_ = std::move(made);
        visibleMode_ = LayoutPlacementMode::quickLayout;
    }
    void moveQuickLayoutSelection(LayoutPlacementDirection direction, LayoutPlacementMoveMode mode) override {
        record(fmt::format("moveQuickLayoutSelection({}, {})", rawValue(direction), rawValue(mode)));
    }
    void adjustQuickLayoutSize(QuickLayoutSizeAdjustment adjustment) override {
        record(fmt::format("adjustQuickLayoutSize({})", rawValue(adjustment)));
        if (!placement_ || placement_->presentationPhase == LayoutPlacementPresentationPhase::visible) return;
        placement_->presentationPhase = LayoutPlacementPresentationPhase::hiddenWithInput;
        place(appliedFrame);
    }
    void centerQuickLayoutWindow() override {
        record("centerQuickLayoutWindow");
        if (!placement_ || placement_->presentationPhase == LayoutPlacementPresentationPhase::visible) return;
        place(appliedFrame);
    }
    void applyQuickLayoutPlacement(const LayoutPlacementCreator& placement) override {
        record(fmt::format("applyQuickLayoutPlacement({})", rawValue(placement.previewMode)));
        place(appliedFrame ? appliedFrame : placement.previewFrame());
    }
    void clearVisibleLayoutPlacement() override {
        record("clearVisibleLayoutPlacement");
        if (visibleMode_ == LayoutPlacementMode::quickLayout) placement_.reset();
        visibleMode_.reset();
    }
    void resetQuickLayoutContinuation(bool cancelsHold) override {
        record(fmt::format("resetQuickLayoutContinuation(cancelsHold={})", cancelsHold));
    }
    void publishQuickLayoutActivity() override { record("publishQuickLayoutActivity"); }
    std::optional<Uuid> quickLayoutWindowPlacementID() const override { return placementID_; }
    Uuid scheduleQuickLayoutWindowPlacement(TaskHandle<void> previous, std::function<void(Uuid)> operation) override {
        record(fmt::format("scheduleQuickLayoutWindowPlacement(previous={})", previous.isValid()));
        const Uuid id = Uuid::random();
        placementID_ = id;
        if (!context_) return id;
        placementTask_ = spawn(*context_, [this, previous, operation = std::move(operation), id]() -> Task<void> {
            if (previous.isValid()) {
                try {
                    co_await previous;
                } catch (...) {
                    // How the previous work ended does not matter, only that it has.
                }
            }
            if (co_await isCancelled() || placementID_ != id) co_return;
            operation(id);
        });
        return id;
    }
    void clearQuickLayoutWindowPlacementTask() override {
        record("clearQuickLayoutWindowPlacementTask");
        placementTask_ = {};
        placementID_.reset();
    }
    void continueQuickLayoutAfterSwitch(const AppSwitchResult& result, Uuid sessionID) override {
        record(fmt::format("continueQuickLayoutAfterSwitch({})", rawValue(result.kind())));
        appendBounded(continuedSessionIDs, sessionID);
    }
    void dispatchQuickLayoutControl(const QuickLayoutControl& control) override {
        record("dispatchQuickLayoutControl(" + describe(control) + ")");
    }
    void handleQuickLayoutControl(const QuickLayoutControl& control) override {
        record("handleQuickLayoutControl(" + describe(control) + ")");
    }
    void handleQuickLayoutHoldRelease(const ShortcutRegistrationOwner& owner) override {
        record("handleQuickLayoutHoldRelease(" + owner.kindName() + ")");
    }
    void tidyUpFromShortcut() override { record("tidyUpFromShortcut"); }
    void handleQuickLayoutHoldStart(const ShortcutRegistrationOwner& owner) override {
        record("handleQuickLayoutHoldStart(" + owner.kindName() + ")");
    }
    void handleQuickLayoutHold(const ShortcutRegistrationOwner& owner) override {
        record("handleQuickLayoutHold(" + owner.kindName() + ")");
    }
    void handleQuickLayoutHoldCancel(const ShortcutRegistrationOwner& owner) override {
        record("handleQuickLayoutHoldCancel(" + owner.kindName() + ")");
    }
    void endQuickLayoutDiagnosticState() override { record("endQuickLayoutDiagnosticState"); }

    // A test gives Quick Layout a running (or ended) placement task.
    void holdPlacementTask(TaskHandle<void> task) {
        placementTask_ = std::move(task);
        placementID_ = Uuid::random();
    }
    void clearCalls() { calls_.clear(); }

    const std::vector<std::string>& calls() const { return calls_; }
    // The calls whose text starts with `prefix`, in order.
    std::vector<std::string> callsStartingWith(std::string_view prefix) const {
        std::vector<std::string> found;
        for (const auto& call : calls_) {
            if (call.starts_with(prefix)) found.push_back(call);
        }
        return found;
    }
    // How many frames were written to windows, in order.
    const std::vector<Rect>& placedFrames() const { return placedFrames_; }

    // Scripted by tests.
    bool refusesOpening = false;
    std::optional<Rect> restoreFrame;
    std::optional<Rect> maximizedFrame;
    std::optional<Rect> appliedFrame;
    Duration placementDelay{};
    // The Layout Creator's model, shown while the visible mode is the Layout Creator.
    std::optional<LayoutPlacementCreator> layoutCreatorPlacement;
    // Runs after each recorded call, with its text (a test publishes activities from here).
    std::function<void(const std::string&)> onCall;
    // The session ids the switches reported back with, in order.
    std::vector<Uuid> continuedSessionIDs;

    Rect noticeReferenceFrame() override {
        ++noticeReferenceFrameReads_;
        return mainScreenVisibleFrame_ ? mainScreenVisibleFrame_() : Rect{};
    }

    int noticeReferenceFrameReads() const { return noticeReferenceFrameReads_; }

private:
    static std::string describe(const QuickLayoutControl& control) {
        std::ostringstream text;
        text << control;
        return text.str();
    }
    void record(std::string call) {
        appendBounded(calls_, call);
        if (onCall) onCall(call);
    }
    // Writes the frame to the target window, at once or inside a new placement task.
    void place(std::optional<Rect> frame) {
        if (!windowProvider_ || !frame || !placement_ || !placement_->target) return;
        const WindowSnapshot window = placement_->target->window;
        if (!context_ || placementDelay <= Duration::zero()) {
            write(*frame, window);
            return;
        }
        placementID_ = Uuid::random();
        placementTask_ = spawn(*context_, [this, frame = *frame, window, delay = placementDelay]() -> Task<void> {
            co_await sleepFor(delay);
            write(frame, window);
        });
    }
    void write(const Rect& frame, const WindowSnapshot& window) {
        appendBounded(placedFrames_, frame);
        windowProvider_->setFrame(frame, window);
    }

    std::function<Rect()> mainScreenVisibleFrame_;
    int noticeReferenceFrameReads_ = 0;
    AccessibilityWindowProvider* windowProvider_ = nullptr;
    std::optional<TaskContext> context_;
    std::optional<LayoutPlacementMode> visibleMode_;
    std::optional<LayoutPlacementCreator> placement_;
    TaskHandle<void> placementTask_;
    std::optional<Uuid> placementID_;
    std::vector<std::string> calls_;
    std::vector<Rect> placedFrames_;
};

}  // namespace torvane

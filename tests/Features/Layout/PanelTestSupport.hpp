/*
 * Stands in for the screen, the panel factory and time, so panel code runs in tests without real
 * windows or waiting. The factory hands out recording panels and remembers each with its kind and
 * first frame, the screens return whatever the test has set, and the clock drives queued tasks by
 * hand. A test usually acts, calls run on the clock, then inspects the recorded panels.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Features/Layout/FocusedWindowFlashModel.hpp"
#include "Features/Layout/LayoutPlacementOverlayState.hpp"
#include "Features/Layout/LayoutPlacementPresentationModel.hpp"
#include "Features/Layout/OnScreenPanelFactory.hpp"
#include "Features/Layout/TransientShortcutNoticeModel.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/Task.hpp"
#include "OS/RecordingPanel.hpp"
#include "OS/Screens.hpp"

namespace torvane::testing {

// Makes recording panels and keeps every one it made, with what it was made for.
class RecordingPanelFactory final : public OnScreenPanelFactory {
public:
    // The frame is the one passed at creation; later moves do not change it here.
    struct Made {
        std::string kind;
        Rect frame;
        std::shared_ptr<os::RecordingPanel> panel;
    };

    std::shared_ptr<os::Panel> makeOverlayPanel(const Rect& frame, std::shared_ptr<LayoutPlacementPresentationModel>) override {
        return make("overlay", frame);
    }
    Size overlayNoticeFittingSize(const LayoutPlacementNotice& notice) override {
        // Recorded so a test can see which notices were measured; the answer is the same settable
        // size for each.
        fittedNotices.push_back(notice);
        return noticeFittingSize;
    }
    std::shared_ptr<os::Panel> makeOverlayNoticePanel(const Rect& frame, const LayoutPlacementNotice&) override {
        return make("notice", frame);
    }
    std::shared_ptr<os::Panel> makeTransientNoticePanel(const Rect& frame, std::shared_ptr<TransientShortcutNoticeModel>) override {
        return make("transient", frame);
    }
    std::shared_ptr<os::Panel> makeFlashPanel(const Rect& frame, std::shared_ptr<FocusedWindowFlashModel> model) override {
        flashModels.push_back(model);
        return make("flash", frame);
    }

    // The newest panel of whatever kind. At least one must have been made, because back() on an
    // empty vector is undefined.
    os::RecordingPanel& last() { return *made.back().panel; }

    std::vector<Made> made;
    std::vector<LayoutPlacementNotice> fittedNotices;
    // Weak, so recording a model does not keep it alive and a test can see when its owners have
    // let go.
    std::vector<std::weak_ptr<FocusedWindowFlashModel>> flashModels;
    // What the notice's view asks for.
    Size noticeFittingSize{300.4, 47.2};

private:
    std::shared_ptr<os::Panel> make(std::string kind, const Rect& frame) {
        auto panel = std::make_shared<os::RecordingPanel>(frame);
        // The panel is shared with the caller, so it stays inspectable after the code under test
        // drops it.
        made.push_back({std::move(kind), frame, panel});
        return panel;
    }
};

// Screens set by the test, and the pointer.
class FixedScreens final : public os::Screens {
public:
    std::vector<os::Screen> screens() override { return list; }
    std::optional<std::string> displayUUID(os::DisplayID) override { return std::nullopt; }
    Point pointerLocation() override { return pointer; }
    // The callback is discarded: changing the list notifies nobody.
    Subscription observeScreenChanges(std::function<void()>) override { return {}; }

    std::vector<os::Screen> list;
    Point pointer;
};

inline os::Screen screen(Rect frame, Rect visibleFrame) {
    os::Screen made;
    made.frame = frame;
    made.visibleFrame = visibleFrame;
    return made;
}

// A window placed in the regions, named "App".
inline LayoutPlacementRememberedPlacement placed(const Uuid& id, LayoutRegionIDSet regions) {
    return {.id = id, .appName = "App", .icon = "", .regionIDs = std::move(regions)};
}

// The manual clock and executor the panels' tasks run on.
struct PanelClock {
    void run(Duration duration = Duration::zero()) {
        // Queued tasks run first so that they can register their waits before time moves; the
        // second pass runs what the advance has woken.
        executor.runUntilIdle();
        clock.advance(duration);
        executor.runUntilIdle();
    }

    // Members are built in declaration order, and the clock and context take references to those
    // above, so this order must stay.
    ManualExecutor executor;
    ManualClock clock{executor};
    TaskContext context{executor, clock};
};

}  // namespace torvane::testing

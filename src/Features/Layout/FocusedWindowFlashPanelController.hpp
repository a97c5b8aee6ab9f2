#pragma once

#include <memory>

#include "Features/Layout/FocusedWindowFlashModel.hpp"
#include "Features/Layout/FocusedWindowFlashPresenting.hpp"
#include "Features/Layout/OnScreenPanelFactory.hpp"
#include "Foundation/Task.hpp"

namespace torvane {

// The border flash round a window the program has just focused: shown at once, fully visible at
// 0.08 s, faded out by about 0.3 s, its click-through panel closed at 0.46 s. At most one flash
// exists; a newer one closes the older at once. Built once by the container. Main thread.
class FocusedWindowFlashPanelController final : public FocusedWindowFlashPresenting {
public:
    static constexpr Duration fadeInDuration = std::chrono::milliseconds(80);
    static constexpr Duration panelDuration = std::chrono::milliseconds(460);

    FocusedWindowFlashPanelController(TaskContext context, OnScreenPanelFactory& panels);
    ~FocusedWindowFlashPanelController() override;
    FocusedWindowFlashPanelController(const FocusedWindowFlashPanelController&) = delete;
    FocusedWindowFlashPanelController& operator=(const FocusedWindowFlashPanelController&) = delete;

    // `frame`: the focused window's frame (screen space). A frame 1 point or less wide or high
    // shows nothing and leaves a flash on screen alone.
    void flash(const Rect& frame, FocusedWindowFlashStyle style) override;
    // Closes the flash at once, if one is shown.
    void dismiss();

    const std::shared_ptr<os::Panel>& panel() const { return panel_; }
    const std::shared_ptr<FocusedWindowFlashModel>& model() const { return model_; }

private:
    TaskContext context_;
    OnScreenPanelFactory& panels_;
    std::shared_ptr<os::Panel> panel_;
    std::shared_ptr<FocusedWindowFlashModel> model_;
    TaskHandle<void> dismissalTask_;
    TaskHandle<void> timelineTask_;
    std::shared_ptr<FocusedWindowFlashPanelController*> token_ = std::make_shared<FocusedWindowFlashPanelController*>(this);
};

}  // namespace torvane

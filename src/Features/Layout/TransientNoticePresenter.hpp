#pragma once

#include <memory>
#include <optional>

#include "Features/Layout/OnScreenPanelFactory.hpp"
#include "Features/Layout/TransientShortcutNoticeLayout.hpp"
#include "Features/Layout/TransientShortcutNoticeModel.hpp"
#include "Foundation/Task.hpp"
#include "OS/AccessibilityAnnouncer.hpp"
#include "OS/Screens.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"

namespace torvane {

// The transient shortcut notice: one click-through panel, reused from notice to notice until it
// is dismissed, placed round the focused window or at the bottom of the pointer's screen, spoken
// to assistive technologies and closed after its duration. Built once by the container. Main thread.
class TransientNoticePresenter final : public TransientNoticePresenting {
public:
    struct Dependencies {
        TaskContext context;
        OnScreenPanelFactory& panels;
        os::Screens& screens;
        os::AccessibilityAnnouncer& announcer;
    };

    // A presenter that is not enabled ignores every presentation.
    TransientNoticePresenter(Dependencies dependencies, bool isEnabled);
    ~TransientNoticePresenter() override;
    TransientNoticePresenter(const TransientNoticePresenter&) = delete;
    TransientNoticePresenter& operator=(const TransientNoticePresenter&) = delete;

    // `anchor`: the focused window's frame (screen space); without one the notice goes to the
    // bottom of the pointer's screen, or stays where the shown notice is.
    void present(const TransientShortcutNoticeContent& content, TransientNoticeDisplayDuration duration,
                 std::optional<Rect> anchor) override;
    void dismiss() override;

    const std::shared_ptr<os::Panel>& panel() const { return panel_; }
    const TransientShortcutNoticeModel& model() const { return *model_; }

private:
    void preparePanel(const std::optional<Rect>& anchor);
    TransientShortcutNoticeLayout layout(const std::optional<Rect>& anchor);
    void apply(const TransientShortcutNoticeLayout& layout);

    Dependencies dependencies_;
    bool isEnabled_;
    std::shared_ptr<TransientShortcutNoticeModel> model_ = std::make_shared<TransientShortcutNoticeModel>();
    std::shared_ptr<os::Panel> panel_;
    TaskHandle<void> dismissalTask_;
    std::shared_ptr<TransientNoticePresenter*> token_ = std::make_shared<TransientNoticePresenter*>(this);
};

}  // namespace torvane

#include "App/AppPanels.hpp"

#include "App/AppViews.hpp"
#include "App/DesktopIntegration.hpp"
#include "Foundation/Task.hpp"

namespace torvane {

namespace {

// Makes the real factory, and loads the views with it, when the first panel is made: most runs
// start without one, and the command socket answers sooner without Qt Quick.
class LazyOnScreenPanelFactory final : public OnScreenPanelFactory {
public:
    explicit LazyOnScreenPanelFactory(std::function<std::unique_ptr<OnScreenPanelFactory>()> make) : make_(std::move(make)) {}

    std::shared_ptr<os::Panel> makeOverlayPanel(const Rect& frame, std::shared_ptr<LayoutPlacementPresentationModel> model) override {
        return factory().makeOverlayPanel(frame, std::move(model));
    }
    // Measuring a notice needs the views too, so this call loads them even though it makes no
    // panel.
    Size overlayNoticeFittingSize(const LayoutPlacementNotice& notice) override {
        return factory().overlayNoticeFittingSize(notice);
    }
    std::shared_ptr<os::Panel> makeOverlayNoticePanel(const Rect& frame, const LayoutPlacementNotice& notice) override {
        return factory().makeOverlayNoticePanel(frame, notice);
    }
    std::shared_ptr<os::Panel> makeTransientNoticePanel(const Rect& frame,
                                                        std::shared_ptr<TransientShortcutNoticeModel> model) override {
        return factory().makeTransientNoticePanel(frame, std::move(model));
    }
    std::shared_ptr<os::Panel> makeFlashPanel(const Rect& frame, std::shared_ptr<FocusedWindowFlashModel> model) override {
        return factory().makeFlashPanel(frame, std::move(model));
    }

private:
    // The real factory is made once and kept, so later calls reuse it. `make_` must return a
    // factory, since the result is dereferenced at once.
    OnScreenPanelFactory& factory() {
        if (!factory_) factory_ = make_();
        return *factory_;
    }

    std::function<std::unique_ptr<OnScreenPanelFactory>()> make_;
    std::unique_ptr<OnScreenPanelFactory> factory_;
};

}  // namespace

AppPanels::AppPanels(const Environment& environment) {
    const TaskContext context(environment.mainExecutor, environment.clock);
    // This callback runs after the constructor, so it keeps nothing of `environment` itself: the
    // naming is copied and the compositing object is referenced directly. It also uses
    // `announcer_` through `this`, which works because AppPanels can be neither copied nor moved.
    factory_ = std::make_unique<LazyOnScreenPanelFactory>(
        [this, naming = environment.shortcutNaming, &compositing = environment.compositing] {
            return loadAppViews().makeOnScreenPanelFactory(&announcer_, [] { return desktopReducesMotion(); }, naming,
                                                           compositing);
        });
    overlay_ = std::make_unique<LayoutPlacementPanelController>(context, *factory_);
    // `logBuildStep` must be set, because calling an empty std::function throws.
    environment.logBuildStep("layoutPlacementPresenter");
    flash_ = std::make_unique<FocusedWindowFlashPanelController>(context, *factory_);
    environment.logBuildStep("focusedWindowFlashPresenter");
    noticePanel_ = std::make_unique<TransientNoticePresenter>(
        TransientNoticePresenter::Dependencies{context, *factory_, environment.screens, announcer_}, true);
    loggedNotices_ = std::make_unique<LoggingTransientNoticePresenter>(environment.appLog, noticePanel_.get());
    environment.logBuildStep("transientNoticePresenter");
}

}  // namespace torvane

// The container's on-screen panels: the Quick Layout overlay, the flash, the transient notices and
// the keystroke overlay, over Qt Quick windows.
#include <memory>

#include "App/AppContainer.hpp"
#include "App/AppViews.hpp"
#include "App/DesktopIntegration.hpp"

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
    OnScreenPanelFactory& factory() {
        if (!factory_) factory_ = make_();
        return *factory_;
    }

    std::function<std::unique_ptr<OnScreenPanelFactory>()> make_;
    std::unique_ptr<OnScreenPanelFactory> factory_;
};

// The keystroke overlay's panels, made with the views when the overlay first shows. Without the
// views the overlay stays hidden and the replay plays on: the keycaps are an extra.
class LazyKeystrokePanelFactory final : public ShortcutReplayKeystrokePanelFactory {
public:
    explicit LazyKeystrokePanelFactory(Logger& log) : log_(log) {}

    std::unique_ptr<ShortcutReplayKeystrokePanel> makePanel(const Rect& screenFrame,
                                                            ShortcutReplayKeystrokeOverlayAnchor anchor) override {
        if (!factory_) {
            try {
                factory_ = loadAppViews().makeKeystrokePanelFactory();
            } catch (const AppViewsUnavailableError& error) {
                log_.error(error.what());
                return nullptr;
            }
        }
        return factory_->makePanel(screenFrame, anchor);
    }

private:
    Logger& log_;
    std::unique_ptr<ShortcutReplayKeystrokePanelFactory> factory_;
};

}  // namespace

void AppContainer::buildPanels() {
    const TaskContext context(mainExecutor_, clock_);
    panelFactory_ = std::make_unique<LazyOnScreenPanelFactory>([this] {
        return loadAppViews().makeOnScreenPanelFactory(&accessibilityAnnouncer_, [] { return desktopReducesMotion(); },
                                                        shortcutNaming());
    });
    layoutPlacementPresenter_ = std::make_unique<LayoutPlacementPanelController>(context, *panelFactory_);
    logStep("build", "layoutPlacementPresenter");
    focusedWindowFlashPresenter_ = std::make_unique<FocusedWindowFlashPanelController>(context, *panelFactory_);
    logStep("build", "focusedWindowFlashPresenter");
    transientNoticePresenter_ = std::make_unique<TransientNoticePresenter>(
        TransientNoticePresenter::Dependencies{context, *panelFactory_, desktopBackend_->screens(), accessibilityAnnouncer_}, true);
    loggedTransientNotices_ = std::make_unique<LoggingTransientNoticePresenter>(loggers_.app, transientNoticePresenter_.get());
    logStep("build", "transientNoticePresenter");
    keystrokePanelFactory_ = std::make_unique<LazyKeystrokePanelFactory>(loggers_.app);
}

}  // namespace torvane

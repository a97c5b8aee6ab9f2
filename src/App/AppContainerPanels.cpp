// The container's on-screen panels: the Quick Layout overlay, the flash and the transient notices,
// over Qt Quick windows.
#include <memory>

#include "App/AppContainer.hpp"
#include "App/DesktopIntegration.hpp"
#include "Features/Layout/Views/QtOnScreenPanelFactory.hpp"

namespace torvane {

void AppContainer::buildPanels() {
    const TaskContext context(mainExecutor_, clock_);
    panelFactory_ = std::make_unique<QtOnScreenPanelFactory>(
        &accessibilityAnnouncer_, [] { return desktopReducesMotion(); }, shortcutNaming());
    layoutPlacementPresenter_ = std::make_unique<LayoutPlacementPanelController>(context, *panelFactory_);
    logStep("build", "layoutPlacementPresenter");
    focusedWindowFlashPresenter_ = std::make_unique<FocusedWindowFlashPanelController>(context, *panelFactory_);
    logStep("build", "focusedWindowFlashPresenter");
    transientNoticePresenter_ = std::make_unique<TransientNoticePresenter>(
        TransientNoticePresenter::Dependencies{context, *panelFactory_, desktopBackend_->screens(), accessibilityAnnouncer_}, true);
    loggedTransientNotices_ = std::make_unique<LoggingTransientNoticePresenter>(loggers_.app, transientNoticePresenter_.get());
    logStep("build", "transientNoticePresenter");
}

}  // namespace torvane

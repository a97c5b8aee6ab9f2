// The settings scene's Regression page: its model over the container's regression runner. The
// page is listed only in the development variants, so only they make it.

#include <optional>
#include <string>

#include "App/AppContainer.hpp"
#include "App/DesktopIntegration.hpp"
#include "App/SettingsScene.hpp"
#include "Features/CommandAPI/CommandLineToolName.hpp"
#include "Features/Regression/RegressionController.hpp"
#include "Features/Regression/Views/RegressionSettingsModel.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane {

void SettingsScene::makeRegressionModel() {
    const auto variant = currentAppVariant();
    if (variant != AppVariant::debug && variant != AppVariant::visualInspection) return;
    auto& container = *container_;
    regressionHarness_ = std::make_unique<RegressionControllerHarness>(container.regressionController());
    regressionModel_ = std::make_unique<RegressionSettingsModel>(RegressionSettingsServices{
        .harness = regressionHarness_.get(),
        .announcer = &container.panels().announcer(),
        .revealFile = [](const std::filesystem::path& file) { revealInFileManager(file); },
        // The terminal lines drive this variant's own tool ("torvane-debug"): the public tool
        // refuses regression commands.
        .commandLineToolName = commandLineToolName(std::optional<std::string_view>(currentBundleIdentifier())),
        .now = [] { return std::chrono::system_clock::now(); },
        .shortcutNaming = container.shortcutNaming(),
    });
}

}  // namespace torvane

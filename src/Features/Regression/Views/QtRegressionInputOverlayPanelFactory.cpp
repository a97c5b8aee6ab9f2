/*
 * Builds an overlay panel for one screen on each call of makePanel. The caller's model is wrapped
 * in a fresh view model, which reaches the QML view as its "model" property and is then handed to
 * the panel. The single flag interceptsMouse drives both mouse options, so a panel that absorbs
 * clicks never ignores mouse events as well.
 */
#include "Features/Regression/Views/QtRegressionInputOverlayPanelFactory.hpp"

#include <QVariant>

#include "Features/Regression/Views/RegressionInputOverlayViewModel.hpp"
#include "OS/Qt/QtPanel.hpp"

// The module's type registrations, generated beside its static library.
void qml_register_types_Torvane_Regression();

namespace torvane {

QtRegressionInputOverlayPanelFactory::QtRegressionInputOverlayPanelFactory(os::Compositing* compositing)
    : compositing_(compositing) {
    // Taking the function's address links the module's registrations in.
    volatile auto views = &qml_register_types_Torvane_Regression;
    static_cast<void>(views);
}

std::unique_ptr<os::Panel> QtRegressionInputOverlayPanelFactory::makePanel(const Rect& screenFrame,
                                                                           RegressionInputOverlayModel& model,
                                                                           bool interceptsMouse) {
    // The property map holds only a raw pointer, so it must be filled before the unique_ptr is
    // moved into the panel; the move leaves the object's address unchanged.
    auto viewModel = std::make_unique<RegressionInputOverlayViewModel>(model);
    const QVariantMap properties{{"model", QVariant::fromValue(viewModel.get())}};
    return std::make_unique<os::QtPanel>(
        screenFrame, QUrl(QStringLiteral("qrc:/qt/qml/Torvane/Regression/RegressionInputOverlayView.qml")), properties,
        os::QtPanel::Options{.ignoresMouseEvents = !interceptsMouse,
                             .hasShadow = false,
                             .compositing = compositing_,
                             .level = os::QtPanel::Level::screenSaver,
                             .absorbsClicksOverFrame = interceptsMouse},
        std::move(viewModel));
}

}  // namespace torvane

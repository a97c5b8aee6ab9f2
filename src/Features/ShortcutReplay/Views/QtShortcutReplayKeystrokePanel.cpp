/*
 * Connects the keystroke panel interface to a Qt Quick window. A panel creates its view model,
 * hands it over to the `os::QtPanel` and keeps a plain pointer, through which content and anchor
 * calls pass. The factory passes its compositing pointer to each panel and orders the window front
 * before returning it.
 */
#include "Features/ShortcutReplay/Views/QtShortcutReplayKeystrokePanel.hpp"

#include <QVariant>

#include "Features/ShortcutReplay/Views/ShortcutReplayKeystrokeViewModel.hpp"
#include "OS/Qt/QtPanel.hpp"

// The module's type registrations, generated beside its static library.
void qml_register_types_Torvane_ShortcutReplay();

namespace torvane {

QtShortcutReplayKeystrokePanel::QtShortcutReplayKeystrokePanel(const Rect& screenFrame,
                                                               ShortcutReplayKeystrokeOverlayAnchor anchor,
                                                               os::Compositing* compositing) {
    auto model = std::make_unique<ShortcutReplayKeystrokeViewModel>(screenFrame.size, anchor);
    // Taken before `model` is moved into the panel below; from then on `model_` does not own the
    // object and is valid only as long as its new owner keeps it.
    model_ = model.get();
    const QVariantMap properties{{"model", QVariant::fromValue(model_)}};
    panel_ = std::make_unique<os::QtPanel>(
        screenFrame, QUrl(QStringLiteral("qrc:/qt/qml/Torvane/ShortcutReplay/ShortcutReplayKeystrokeView.qml")), properties,
        os::QtPanel::Options{.ignoresMouseEvents = true, .hasShadow = false, .compositing = compositing}, std::move(model));
}

// Defined here because the header only declares `os::QtPanel`, and destroying the `unique_ptr`
// needs the complete type.
QtShortcutReplayKeystrokePanel::~QtShortcutReplayKeystrokePanel() = default;

void QtShortcutReplayKeystrokePanel::show(const std::vector<ShortcutReplayKeystrokePart>& parts) { model_->show(parts); }
void QtShortcutReplayKeystrokePanel::dismissAll() { model_->dismissAll(); }
void QtShortcutReplayKeystrokePanel::reset() { model_->reset(); }
void QtShortcutReplayKeystrokePanel::setAnchor(ShortcutReplayKeystrokeOverlayAnchor anchor) { model_->setAnchor(anchor); }

void QtShortcutReplayKeystrokePanel::setScreenFrame(const Rect& frame) {
    // The window and the model both need the change: the model lays out in the view's own
    // coordinates and takes only the size.
    panel_->setFrame(frame);
    model_->setViewSize(frame.size);
}

void QtShortcutReplayKeystrokePanel::close() {
    // Stops the animation timer and clears the keycaps before the window closes.
    model_->reset();
    panel_->close();
}

QtShortcutReplayKeystrokePanelFactory::QtShortcutReplayKeystrokePanelFactory(os::Compositing* compositing)
    : compositing_(compositing) {
    // Taking the function's address links the module's registrations in.
    volatile auto views = &qml_register_types_Torvane_ShortcutReplay;
    // `volatile` keeps the stored address from being optimised away, and the cast marks `views` as
    // used.
    static_cast<void>(views);
}

std::unique_ptr<ShortcutReplayKeystrokePanel> QtShortcutReplayKeystrokePanelFactory::makePanel(
    const Rect& screenFrame, ShortcutReplayKeystrokeOverlayAnchor anchor) {
    auto panel = std::make_unique<QtShortcutReplayKeystrokePanel>(screenFrame, anchor, compositing_);
    panel->window().orderFront();
    return panel;
}

}  // namespace torvane

/*
 * Builds the Qt panels for the overlay, its notice, the transient notice and the focus flash, each
 * from a QML view in the module's resources. The three panels that follow a live model get a fresh
 * view model, which the view sees as its "model" property and the panel takes over; the overlay
 * notice gets plain values instead. The QML types have to be linked in before a view loads, so the
 * constructor sees to that first.
 */
#include "Features/Layout/Views/QtOnScreenPanelFactory.hpp"

#include <QVariant>

#include <cmath>

#include "Features/Layout/Views/FocusedWindowFlashViewModel.hpp"
#include "Features/Layout/Views/LayoutPlacementOverlayViewModel.hpp"
#include "Features/Layout/Views/TransientShortcutNoticeViewModel.hpp"
#include "OS/Qt/QtPanel.hpp"

// The module's type registrations, generated beside its static library.
void qml_register_types_Torvane_Panels();

namespace torvane {

namespace {

QUrl view(const char* file) { return QUrl(QStringLiteral("qrc:/qt/qml/Torvane/Panels/") + QString::fromUtf8(file)); }

// Used for both measuring and showing a notice, so the measured size belongs to the same content
// that is later drawn.
QVariantMap noticeProperties(const LayoutPlacementNotice& notice) {
    return {{"message", QString::fromStdString(notice.message)},
            {"symbolKind", notice.symbol.kind == SymbolImageSource::Kind::system ? "system" : "asset"},
            {"symbolName", QString::fromStdString(notice.symbol.name)},
            {"maximumWidth", notice.maximumWidth}};
}

}  // namespace

QtOnScreenPanelFactory::QtOnScreenPanelFactory(os::AccessibilityAnnouncer* announcer, std::function<bool()> reducesMotion,
                                               ShortcutNaming naming, os::Compositing* compositing)
    : announcer_(announcer), reducesMotion_(std::move(reducesMotion)), naming_(naming), compositing_(compositing) {
    importPanelViews();
}

void QtOnScreenPanelFactory::importPanelViews() {
    // Taking the function's address links the module's registrations in.
    volatile auto panels = &qml_register_types_Torvane_Panels;
    // Reads the volatile variable, which keeps it from being reported as unused.
    static_cast<void>(panels);
}

std::shared_ptr<os::Panel> QtOnScreenPanelFactory::makeOverlayPanel(const Rect& frame,
                                                                    std::shared_ptr<LayoutPlacementPresentationModel> model) {
    // Created without a QObject parent, so the unique_ptr is its only owner until the panel takes
    // it. The reduced-motion setting is read now and stays fixed for this view model; a later
    // change reaches the next panel made.
    auto viewModel = std::make_unique<LayoutPlacementOverlayViewModel>(std::move(model), announcer_, reducesMotion(), naming_);
    // The raw pointer is taken before the view model is moved into the panel. Moving the
    // unique_ptr leaves the object where it is, so the pointer in the properties stays valid for
    // as long as the panel keeps it.
    const QVariantMap properties{{"model", QVariant::fromValue(viewModel.get())}};
    return std::make_shared<os::QtPanel>(frame, view("LayoutPlacementOverlayHostView.qml"), properties,
                                         os::QtPanel::Options{.compositing = compositing_}, std::move(viewModel));
}

Size QtOnScreenPanelFactory::overlayNoticeFittingSize(const LayoutPlacementNotice& notice) {
    // A temporary panel that exists only to load the view and is destroyed on return. The height
    // of 100 is just a starting frame: the result is the content's implicit size, worked out with
    // the notice's maximum width.
    const os::QtPanel measuring(Rect(0, 0, notice.maximumWidth, 100), view("LayoutPlacementNoticeView.qml"),
                                noticeProperties(notice), os::QtPanel::Options{});
    const auto size = measuring.implicitContentSize();
    return {size.width(), size.height()};
}

std::shared_ptr<os::Panel> QtOnScreenPanelFactory::makeOverlayNoticePanel(const Rect& frame, const LayoutPlacementNotice& notice) {
    // The notice's values are copied into the properties, so later changes to the notice do not
    // reach this panel. Unlike the transient notice and the flash, it takes mouse events and has a
    // shadow.
    return std::make_shared<os::QtPanel>(frame, view("LayoutPlacementNoticeView.qml"), noticeProperties(notice),
                                         os::QtPanel::Options{.ignoresMouseEvents = false, .hasShadow = true, .compositing = compositing_});
}

std::shared_ptr<os::Panel> QtOnScreenPanelFactory::makeTransientNoticePanel(const Rect& frame,
                                                                            std::shared_ptr<TransientShortcutNoticeModel> model) {
    // The model is shared and can outlast the panel, while each panel gets its own view model over
    // it.
    auto viewModel = std::make_unique<TransientShortcutNoticeViewModel>(std::move(model), reducesMotion());
    const QVariantMap properties{{"model", QVariant::fromValue(viewModel.get())}};
    return std::make_shared<os::QtPanel>(frame, view("TransientShortcutNoticeView.qml"), properties,
                                         os::QtPanel::Options{.ignoresMouseEvents = true, .hasShadow = false, .compositing = compositing_},
                                         std::move(viewModel));
}

std::shared_ptr<os::Panel> QtOnScreenPanelFactory::makeFlashPanel(const Rect& frame, std::shared_ptr<FocusedWindowFlashModel> model) {
    auto viewModel = std::make_unique<FocusedWindowFlashViewModel>(std::move(model));
    const QVariantMap properties{{"model", QVariant::fromValue(viewModel.get())}};
    // Ignores the mouse, so clicks are not taken by the border while it flashes over a window.
    return std::make_shared<os::QtPanel>(frame, view("FocusedWindowFlashView.qml"), properties,
                                         os::QtPanel::Options{.ignoresMouseEvents = true, .hasShadow = false, .compositing = compositing_},
                                         std::move(viewModel));
}

}  // namespace torvane

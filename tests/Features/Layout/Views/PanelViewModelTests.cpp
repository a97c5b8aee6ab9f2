/*
 * Checks what the layout panels show and say, from view model values up to loaded Qt Quick views.
 * The first tests change a presentation model and read the result through its view model or the
 * recorded announcements. One test pins the conversion from bottom-left screen space to Qt's
 * top-left space. The last builds real panels through the factory, lets Qt handle its events and
 * looks for named items in the loaded scene.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>

#include <memory>

#include "App/SettingsViewsPlugins.hpp"
#include "Features/Layout/FocusedWindowFlashModel.hpp"
#include "Features/Layout/LayoutPlacementPresentationModel.hpp"
#include "Features/Layout/TransientShortcutNoticeModel.hpp"
#include "Features/Layout/Views/LayoutPlacementOverlayViewModel.hpp"
#include "Features/Layout/Views/QtOnScreenPanelFactory.hpp"
#include "Features/Layout/Views/TransientShortcutNoticeViewModel.hpp"
#include "OS/Qt/QtPanel.hpp"
#include "OS/RecordingAccessibilityAnnouncer.hpp"

namespace torvane::panel_view_model_tests {
namespace {

// Two regions side by side with the first selected, and no gap, so the board keeps the context's
// full 1000 points. The next region ID lies above both IDs in use.
LayoutPlacementOverlayState twoRegions() {
    LayoutPlacementOverlayState state;
    state.selection.root = LayoutPlacementNode::split(LayoutPlacementAxis::horizontal,
                                                      {LayoutPlacementNode::region(1), LayoutPlacementNode::region(2)});
    state.selection.selectedRegionID = 1;
    state.selection.nextRegionID = 3;
    state.context = {Rect(0, 0, 1000, 600), WindowLayoutGap::none};
    state.target = {"Notes", "", Uuid::random()};
    return state;
}

// Searches depth first, starting with the item itself, through visual children rather than QObject
// ones. Gives null when no item has the name.
QQuickItem* find(QQuickItem* from, const QString& name) {
    if (from->objectName() == name) return from;
    for (auto* child : from->childItems()) {
        if (auto* found = find(child, name)) return found;
    }
    return nullptr;
}

// Handling one event can queue others, so a few passes give those a turn too. The fixed number
// keeps a view that goes on posting events from hanging the test.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(LayoutPlacementOverlayViewModelTest, SpeaksOpeningSelectionAndAwaitingOnceEach) {
    os::RecordingAccessibilityAnnouncer announcer;
    // The view model speaks the opening when it is built on this model. Later announcements come
    // from comparing each new state with the one before.
    auto model = std::make_shared<LayoutPlacementPresentationModel>(twoRegions());
    LayoutPlacementOverlayViewModel viewModel(model, &announcer, false);
    auto state = model->state();
    model->setState(state);
    state.selection.selectedRegionID = 2;
    model->setState(state);
    state.isAwaitingAppSelection = true;
    model->setState(state);

    std::vector<std::string> spoken;
    for (const auto& announcement : announcer.announcements()) {
        EXPECT_EQ(announcement.priority, 10);
        spoken.push_back(announcement.text);
    }
    // The same state again says nothing; the change of region is spoken with its summary, then
    // the wait for an app.
    EXPECT_EQ(spoken, (std::vector<std::string>{"Quick Layout opened. 1 of 2 regions selected for Notes.",
                                                "Quick Layout selection changed. 1 of 2 regions selected for Notes.",
                                                "1 of 2 regions selected. Press an app shortcut to choose an app."}));
    EXPECT_EQ(viewModel.badge().value("kind").toString(), "placeholder");
    EXPECT_FALSE(viewModel.pill().value("shown").toBool());
    EXPECT_EQ(viewModel.freeRegions().size(), 2);
    EXPECT_DOUBLE_EQ(viewModel.boardWidth(), 1000);
    // The host stays transparent until the model enters its visible phase; creating the view model
    // is not enough to show it.
    EXPECT_DOUBLE_EQ(viewModel.hostOpacity(), 0);
    model->setPhase(LayoutPlacementTransitionPhase::visible);
    EXPECT_DOUBLE_EQ(viewModel.hostOpacity(), 1);
    EXPECT_EQ(viewModel.transitionDuration(), 160);
}

TEST(TransientShortcutNoticeViewModelTest, MeasuresTheWindowFrameFromTheTopAndFallsBackToTheWarningSymbol) {
    auto model = std::make_shared<TransientShortcutNoticeModel>();
    model->setHostSize({696, 224});
    model->setFocusedWindowBorderRect(Rect(186, 0, 324, 200));
    model->setContent({"Could not open", {"<Safari>"}, TransientShortcutNoticeHighlightLayout::trailing,
                       TransientShortcutNoticeRole::warning("no.such.symbol")},
                      false);
    TransientShortcutNoticeViewModel viewModel(model, false);
    // The border's y is measured from the bottom in the model and from the top in the view: 224 -
    // (0 + 200) = 24.
    EXPECT_DOUBLE_EQ(viewModel.focusedWindowBorder().value("y").toDouble(), 24);
    EXPECT_EQ(viewModel.symbolName(), "exclamationmark.triangle.fill");
    EXPECT_EQ(viewModel.roleColorName(), "orange");
    // The highlight goes into rich text, so its angle brackets must be escaped or they would be
    // read as a tag.
    EXPECT_EQ(viewModel.styledText("orange"), "Could not open <b><font color=\"orange\">&lt;Safari&gt;</font></b>");
}

TEST(QtPanelTest, ScreenSpaceTurnsIntoQtsTopLeftSpace) {
    EXPECT_EQ(os::QtPanel::toQt(Rect(100, 50, 300, 200), 800), QRect(100, 550, 300, 200));
    // Fractions grow outwards to whole pixels. Horizontally 0.5 to 10.5 becomes 0 to 11;
    // vertically 99.8 to 100 becomes 99 to 100, so a thin panel keeps one pixel.
    EXPECT_EQ(os::QtPanel::toQt(Rect(0.5, 0, 10, 0.2), 100), QRect(0, 99, 11, 1));
}

TEST(PanelViewsTest, TheFactorysPanelsDrawTheirViews) {
    importSettingsViews();
    // Qt wants the graphics API chosen before the first Quick window exists, so this comes before
    // the factory makes a panel. Software rendering needs no GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    os::RecordingAccessibilityAnnouncer announcer;
    QtOnScreenPanelFactory factory(&announcer, [] { return true; });

    auto state = twoRegions();
    state.isLayoutCreatorSession = true;
    auto overlay = factory.makeOverlayPanel(Rect(0, 0, 1000, 600), std::make_shared<LayoutPlacementPresentationModel>(state));
    overlay->orderFront();
    settle();
    // The cast holds because this factory builds Qt panels. A null root object would mean that the
    // view did not load, and the searches below would dereference it.
    auto* root = static_cast<os::QtPanel*>(overlay.get())->window()->rootObject();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(find(root, "layoutBoard"), nullptr);
    EXPECT_NE(find(root, "instructionStrip"), nullptr);
    EXPECT_NE(find(root, "freeRegion_2"), nullptr);

    const LayoutPlacementNotice notice{"Window cannot fit that region", SymbolImageSource::system("exclamationmark.triangle.fill"), 44};
    // The text is far wider than 44 points. Its exact size depends on the fonts installed, so only
    // limits are checked.
    const Size narrow = factory.overlayNoticeFittingSize(notice);
    EXPECT_LE(narrow.width, 44);
    EXPECT_GT(narrow.height, 0);

    auto flash = factory.makeFlashPanel(Rect(0, 0, 300, 200), std::make_shared<FocusedWindowFlashModel>(FocusedWindowFlashStyle::focused));
    flash->orderFront();
    settle();
    EXPECT_TRUE(flash->isVisible());
    flash->close();
    EXPECT_FALSE(flash->isVisible());
}

}  // namespace
}  // namespace torvane::panel_view_model_tests

// The input overlay's panels: one per screen present at show, over the whole screen, replaced by a
// second show, closed by hide; the title is one shared value that notifies only on change.

#include "Features/Regression/RegressionInputOverlayPresenter.hpp"

#include <gtest/gtest.h>

#include "OS/RecordingPanel.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"

namespace torvane::regression_input_overlay_presenter_tests {
namespace {

// Hands out a panel that forwards to a recording the factory keeps, so a test still reads a panel
// after the presenter has let it go.
class SharedPanel final : public os::Panel {
public:
    explicit SharedPanel(std::shared_ptr<os::RecordingPanel> panel) : panel_(std::move(panel)) {}
    Rect frame() const override { return panel_->frame(); }
    void setFrame(const Rect& frame) override { panel_->setFrame(frame); }
    double alpha() const override { return panel_->alpha(); }
    void setAlpha(double alpha) override { panel_->setAlpha(alpha); }
    void orderFront() override { panel_->orderFront(); }
    bool isVisible() const override { return panel_->isVisible(); }
    void close() override { panel_->close(); }
    void fadeOutContent(double seconds, std::function<void()> completion) override {
        panel_->fadeOutContent(seconds, std::move(completion));
    }

private:
    std::shared_ptr<os::RecordingPanel> panel_;
};

// A made panel adds one entry to each of the three vectors, so the same index in made, models and
// intercepts describes the same panel. The vectors are not cleared between shows: after two shows
// on two screens, indexes 0 and 1 are the first set and 2 and 3 the second.
class RecordingPanelFactory final : public RegressionInputOverlayPanelFactory {
public:
    std::unique_ptr<os::Panel> makePanel(const Rect& screenFrame, RegressionInputOverlayModel& model,
                                         bool interceptsMouse) override {
        // Refusing comes before the recording, so made counts only panels that were really handed
        // out.
        if (unavailable) return nullptr;
        auto panel = std::make_shared<os::RecordingPanel>(screenFrame);
        made.push_back(panel);
        // The address is kept, not a copy of the model, so a test can tell that the panels draw
        // the very same object.
        models.push_back(&model);
        intercepts.push_back(interceptsMouse);
        return std::make_unique<SharedPanel>(panel);
    }

    bool unavailable = false;
    std::vector<std::shared_ptr<os::RecordingPanel>> made;
    std::vector<RegressionInputOverlayModel*> models;
    std::vector<bool> intercepts;
};

class RegressionInputOverlayPresenterTest : public ::testing::Test {
protected:
    // The displays differ in size and the second one sits 100 points lower, so a panel given the
    // wrong screen's frame shows up. The presenter is declared last because its constructor takes
    // the three members above it; it is also destroyed first, while they still exist.
    os::SimulatedWorld world{os::DesktopBuilder().display(Rect(0, 0, 1440, 900)).display(Rect(1440, 100, 1920, 1080))};
    RegressionInputOverlayModel model;
    RecordingPanelFactory factory;
    RegressionInputOverlayPresenter presenter{model, world.desktop.screens(), factory};
};

TEST_F(RegressionInputOverlayPresenterTest, ShowCoversEveryScreenWholeAndASecondShowReplacesTheFirstSet) {
    presenter.show("Switch to Mail", true);
    ASSERT_EQ(presenter.panels().size(), 2u);
    EXPECT_EQ(model.caseTitle.value(), "Switch to Mail");
    // Whole screens, the menu bar's strip included, in the screens' order.
    const auto screens = world.desktop.screens().screens();
    // Stops the test before the indexing below if the world has another number of screens.
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(presenter.panels()[0]->frame(), screens[0].frame);
    EXPECT_EQ(presenter.panels()[1]->frame(), screens[1].frame);
    // If the two frames were equal, the checks above would also pass for panels that cover only
    // the visible part.
    EXPECT_NE(screens[0].frame, screens[0].visibleFrame);
    for (const auto& panel : presenter.panels()) EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(factory.intercepts, (std::vector<bool>{true, true}));
    EXPECT_EQ(factory.models, (std::vector<RegressionInputOverlayModel*>{&model, &model}));

    // A copy, since the second show appends to factory.made. The copied pointers also keep the
    // recordings readable after the presenter has dropped its wrappers.
    const auto first = factory.made;
    presenter.show("Cycle windows", false);
    ASSERT_EQ(presenter.panels().size(), 2u);
    for (const auto& panel : first) EXPECT_TRUE(panel->isClosed());
    EXPECT_EQ(factory.intercepts.back(), false);
    EXPECT_EQ(model.caseTitle.value(), "Cycle windows");

    presenter.hide();
    EXPECT_TRUE(presenter.panels().empty());
    EXPECT_TRUE(factory.made[2]->isClosed());
    EXPECT_TRUE(factory.made[3]->isClosed());
    // The title stays until the next show.
    EXPECT_EQ(model.caseTitle.value(), "Cycle windows");
    // Hiding with nothing open is allowed and makes no panel: the count stays at the four from the
    // two shows.
    presenter.hide();
    EXPECT_EQ(factory.made.size(), 4u);
}

TEST_F(RegressionInputOverlayPresenterTest, PanelsFollowTheScreensOfTheLastShowOnly) {
    presenter.show("A", true);
    // The display arrives while panels are open. Even after the world has run idle there are still
    // two; the third appears with the next show.
    const auto second = world.desktop.screens().addDisplay({.bounds = Rect(-1280, 0, 1280, 1024)});
    world.runUntilIdle();
    EXPECT_EQ(presenter.panels().size(), 2u);

    presenter.show("A", true);
    EXPECT_EQ(presenter.panels().size(), 3u);
    world.desktop.screens().removeDisplay(second);
    world.runUntilIdle();
    presenter.show("A", true);
    EXPECT_EQ(presenter.panels().size(), 2u);
}

TEST_F(RegressionInputOverlayPresenterTest, TheTitleNotifiesOnlyWhenItChanges) {
    int changes = 0;
    auto subscription = model.caseTitle.subscribe([&](const std::string&) { ++changes; });
    presenter.show("Tidy Up", true);
    presenter.setCaseTitle("Tidy Up");
    // One change comes from show and none from setting the same title again. Subscribing does not
    // count as a change either, or this would be 2.
    EXPECT_EQ(changes, 1);
    presenter.setCaseTitle("Quick Layout");
    EXPECT_EQ(changes, 2);
    // The panels are not rebuilt for a new title: they draw the one model.
    EXPECT_EQ(factory.made.size(), 2u);
}

TEST_F(RegressionInputOverlayPresenterTest, WithoutScreensOrViewsTheTitleIsStillSetAndNoPanelOpens) {
    // The factory now returns null for both screens, and the presenter must leave such a result
    // out of panels() instead of keeping an empty entry.
    factory.unavailable = true;
    presenter.show("Workspaces", true);
    EXPECT_TRUE(presenter.panels().empty());
    EXPECT_EQ(model.caseTitle.value(), "Workspaces");
    presenter.hide();

    os::SimulatedWorld empty{os::DesktopBuilder()};
    // Shares the fixture's model, so its title is read from the same place as before.
    RegressionInputOverlayPresenter headless{model, empty.desktop.screens(), factory};
    // Panels can be made again, so the empty list below comes from the lack of screens and not
    // from the factory.
    factory.unavailable = false;
    headless.show("Empty", true);
    EXPECT_TRUE(headless.panels().empty());
    EXPECT_EQ(model.caseTitle.value(), "Empty");
}

}  // namespace
}  // namespace torvane::regression_input_overlay_presenter_tests

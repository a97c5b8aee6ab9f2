/*
 * Drives the quick layout practice page through its steps with hand-made activities and checks
 * what keyboard and screen reader users meet on the way. The fixture keeps the handler through
 * which the model observes activities; `send` calls it with a numbered activity and lets the view
 * settle, and `gesture` chains three such calls into one finished layout. The QML page reads the
 * same model object that the test queries, so a step change shows both in the tiles and in
 * `practice()`. Time in the model comes from the fixture's clock, which the test moves on by hand.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

#include "Features/Onboarding/Views/WelcomeQuickLayoutPracticePageModel.hpp"
#include "Features/Settings/Views/SettingsViewFixture.hpp"
#include "Features/Shared/Views/AppIconImageProvider.hpp"

namespace torvane::welcome_quick_layout_practice_view_tests {
namespace {

using Activity = AppSwitchCoordinatorActivity;

// The practice page drawn alone, at the width the welcome gives it, over a practice the test drives.
class WelcomeQuickLayoutPracticeViewTest : public testing::SettingsViewFixture {
protected:
    // The order matters: the base fixture comes first, then the model, then a view that is given
    // the model before its source is loaded.
    void SetUp() override {
        SettingsViewFixture::SetUp();
        practice = std::make_unique<WelcomeQuickLayoutPracticePageModel>(
            WelcomeQuickLayoutPracticePageModel::Dependencies{
                .clock = clock,
                .services =
                    {
                        .observeActivity =
                            [this](std::function<void(const Activity&)> handler) {
                                // Keeps the model's handler so that `send` can call it directly,
                                // with no coordinator running. Until the model has subscribed,
                                // `publish` is empty, and calling an empty std::function throws
                                // std::bad_function_call.
                                publish = std::move(handler);
                                return Subscription();
                            },
                        .isPracticeWindowKey = [] { return true; },
                        .practiceWindowFrame = [] { return Rect(0, 0, 960, 620); },
                        .putPracticeWindowBack = {},
                        .dismissQuickLayout = {},
                        .announce = {},
                        .actionKey = {},
                    },
                .onCompletionChange = {},
            },
            false);
        practice->pageShown(true);
        // Has to come before the view's colour is set below, because that colour is read once from
        // the application palette.
        if (qEnvironmentVariable("TORVANE_VIEW_APPEARANCE") == QStringLiteral("dark")) useDarkPalette();
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        installSharedViewServices(*view->engine());
        view->setColor(QGuiApplication::palette().color(QPalette::Window));
        // Initial properties take effect only when set before `setSource`, which creates the root
        // object. The page gets a bare pointer; the fixture's unique_ptr remains the owner.
        view->setInitialProperties({{"model", QVariant::fromValue(practice.get())}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(664, 460);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Torvane/Onboarding/WelcomeQuickLayoutPracticePage.qml")));
        // A QML error is reported as a test failure with its text, instead of showing up later
        // only as items that can't be found.
        for (const auto& error : view->errors()) ADD_FAILURE() << error.toString().toStdString();
        view->show();
        settle();
    }
    void TearDown() override {
        // The view goes first because its page still points at the model; the other order would
        // leave live bindings on a destroyed object.
        view.reset();
        practice.reset();
        SettingsViewFixture::TearDown();
    }

    void send(Activity::Kind kind) {
        // Incremented before use, so the first activity carries 1 and each later one a higher
        // number, also across several gestures.
        publish(Activity{++sequence, std::move(kind)});
        settle();
    }
    // One whole gesture as the model sees it: the hold begins, a key is taken, the placement is
    // applied. Each part settles on its own, so the page handles them one after another.
    void gesture(Activity::QuickLayoutInput key, Activity::QuickLayoutPlacement placement) {
        send(Activity::QuickLayoutHoldStarted{});
        send(Activity::QuickLayoutInputTaken{key});
        send(Activity::QuickLayoutApplied{placement});
    }
    // Saved once the card's step change has played.
    void shootSettled(const char* name) {
        // This is real time for the animation to play; moving the model's clock would not advance
        // it.
        QTest::qWait(300);
        shoot(name);
    }
    QString description(QQuickItem* item) const {
        auto* interface = QAccessible::queryAccessibleInterface(item);
        // An item without an accessible interface gives an empty string, so a comparison with the
        // expected text fails cleanly instead of dereferencing null.
        return interface ? interface->text(QAccessible::Description) : QString();
    }

    std::function<void(const Activity&)> publish;
    std::uint64_t sequence = 0;
    std::unique_ptr<WelcomeQuickLayoutPracticePageModel> practice;
};

// The boxes read their state to a screen reader; a done tile is a Tab stop that Space takes back
// to its step, and tiles of the current or a later step are not stops.
TEST_F(WelcomeQuickLayoutPracticeViewTest, TheGestureIsReadAndADoneTileIsUsedWithTheKeyboard) {
    // Only the hold is sent, so the first step is under way but not done when the picture is
    // taken.
    send(Activity::QuickLayoutHoldStarted{});
    shootSettled("welcome-quick-layout-press-left");
    EXPECT_FALSE(item("welcomeQuickLayoutTile_0")->activeFocusOnTab()) << "the current step's tile is no stop";

    gesture(Activity::QuickLayoutInput::leftPressed, Activity::QuickLayoutPlacement::leftHalf);
    // Moves the model's clock a second past the finished gesture without the test waiting that
    // long.
    clock.advance(std::chrono::seconds(1));
    gesture(Activity::QuickLayoutInput::actionModifierPressed, Activity::QuickLayoutPlacement::maximized);
    send(Activity::QuickLayoutPresented{});
    shootSettled("welcome-quick-layout-restore");

    auto* left = item("welcomeQuickLayoutTile_0");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(description(left), QStringLiteral("Completed"));
    EXPECT_FALSE(item("welcomeQuickLayoutTile_2")->activeFocusOnTab());
    // An item gets active focus only in an active window, so this precedes the Tab presses.
    view->requestActivate();
    ASSERT_TRUE(focusByTab(left));
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    // Two gestures had been completed, yet Space on the first tile returns the practice to the
    // first step, not merely one step back.
    EXPECT_EQ(practice->practice().step, WelcomeQuickLayoutPracticeStep::moveLeft);
    EXPECT_FALSE(left->hasActiveFocus()) << "the chosen tile is the current step's now and hands the focus on";
    EXPECT_FALSE(left->activeFocusOnTab());

    // From the first step again, all three gestures are needed to finish: left half, maximized,
    // restored. The last two take the same key and differ only in the placement reported.
    gesture(Activity::QuickLayoutInput::leftPressed, Activity::QuickLayoutPlacement::leftHalf);
    clock.advance(std::chrono::seconds(1));
    gesture(Activity::QuickLayoutInput::actionModifierPressed, Activity::QuickLayoutPlacement::maximized);
    gesture(Activity::QuickLayoutInput::actionModifierPressed, Activity::QuickLayoutPlacement::restored);
    clock.advance(std::chrono::seconds(1));
    settle();
    shootSettled("welcome-quick-layout-complete");
    EXPECT_EQ(practice->practice().step, WelcomeQuickLayoutPracticeStep::complete);
    // The tile was a Tab stop while done in an unfinished practice; completing the practice
    // removes that stop.
    EXPECT_FALSE(left->activeFocusOnTab()) << "a complete practice's tiles are not chosen ";
}

}  // namespace
}  // namespace torvane::welcome_quick_layout_practice_view_tests

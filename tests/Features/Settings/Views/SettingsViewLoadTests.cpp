#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "App/SettingsViewsPlugins.hpp"
#include "Features/Settings/Views/LayoutSettingsModel.hpp"
#include "Features/Settings/Views/SettingsSidebarModel.hpp"
#include "Features/Settings/Views/SettingsWindowModel.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane {
namespace {

// The settings window's QML on real view models over a settings file, drawn offscreen.
class SettingsViewLoadTest : public testing::SettingsStoreFixture {
protected:
    void SetUp() override {
        importSettingsViews();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    QQuickView& load(int height = 620) {
        if (!store) makeStore();
        windowModel = std::make_unique<SettingsWindowModel>(SettingsWindowModel::Dependencies{
            .store = *store, .router = router, .variant = AppVariant::debug, .recordScreenView = {},
            .refreshAccessibilityStatus = {}, .openURL = {}});
        sidebarModel = std::make_unique<SettingsSidebarModel>(SettingsSidebarModel::Dependencies{
            .store = *store, .router = router, .variant = AppVariant::debug, .profileSwitch = {}, .issueBar = {},
            .observeIssues = {}, .performRepair = {}, .openURL = {}, .share = {}});
        layoutModel = std::make_unique<LayoutSettingsModel>(
            *store, LayoutSettingsCoordinatorActions{
                        .updateLayoutEnabled = [this](bool on) { store->setLayoutEnabled(on); },
                        .updateLayoutCreatorEnabled = {}, .updateLayoutCreatorFocusBehavior = {},
                        .updateUsesVimNavigationKeys = {}, .clearPendingShortcutGroupSelection = {},
                        .registerHotkeys = {}, .registerModifierOnlyShortcuts = {}});
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setInitialProperties({{"windowModel", QVariant::fromValue(windowModel.get())},
                                    {"sidebarModel", QVariant::fromValue(sidebarModel.get())},
                                    {"layoutModel", QVariant::fromValue(layoutModel.get())}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(960, height);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Torvane/Settings/SettingsView.qml")));
        for (const auto& error : view->errors()) ADD_FAILURE() << error.toString().toStdString();
        view->show();
        windowModel->windowShown();
        settle();
        return *view;
    }

    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // Searched by the visual tree: list delegates and loaded pages hang from their items there.
    QQuickItem* item(const char* objectName) const { return find(view->rootObject(), QString::fromUtf8(objectName)); }

    static QQuickItem* find(QQuickItem* from, const QString& objectName) {
        if (from->objectName() == objectName) return from;
        for (auto* child : from->childItems()) {
            if (auto* found = find(child, objectName)) return found;
        }
        return nullptr;
    }

    void click(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        const auto center = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, center);
        settle();
    }

    void completeOnboarding() {
        if (!store) makeStore();
        store->setHasCompletedOnboarding(true);
    }

    SettingsRouter router;
    std::unique_ptr<SettingsWindowModel> windowModel;
    std::unique_ptr<SettingsSidebarModel> sidebarModel;
    std::unique_ptr<LayoutSettingsModel> layoutModel;
    std::unique_ptr<QQuickView> view;
};

TEST_F(SettingsViewLoadTest, BeforeOnboardingTheWelcomePageContinuesToTheSettings) {
    load();
    EXPECT_NE(item("welcomePage"), nullptr);
    EXPECT_EQ(item("settingsSidebar"), nullptr);

    click(item("continueToSettingsButton"));
    EXPECT_TRUE(store->settings().hasCompletedOnboarding);
    EXPECT_NE(item("settingsSidebar"), nullptr);
    EXPECT_EQ(router.selection().value(), SettingsSection::general);
    EXPECT_NE(item("placeholderPage"), nullptr);
}

TEST_F(SettingsViewLoadTest, TheSidebarListsThePagesAndOpensTheLayoutPage) {
    completeOnboarding();
    load();
    for (const char* row : {"sidebarRow_general", "sidebarRow_layout", "sidebarRow_advanced", "sidebarRow_regression"}) {
        EXPECT_NE(item(row), nullptr) << row;
    }
    EXPECT_EQ(item("sidebarRow_shortcutReplay"), nullptr);
    EXPECT_NE(item("sharePrompt"), nullptr);
    EXPECT_NE(item("profileHeader"), nullptr);

    click(item("sidebarRow_layout"));
    EXPECT_EQ(router.selection().value(), SettingsSection::layout);
    ASSERT_NE(item("layoutPage"), nullptr);
    EXPECT_NE(item("tidyUpSection"), nullptr);
    EXPECT_NE(item("layoutActionKeyRecorder"), nullptr);
    EXPECT_EQ(item("holdDurationRowValue")->property("text").toString(), "500 ms");
}

TEST_F(SettingsViewLoadTest, ALayoutSwitchWritesTheSettingAndDisablesItsSections) {
    completeOnboarding();
    router.selection().set(SettingsSection::layout);
    load(2000);
    auto* quickLayout = item("quickLayoutSection");
    ASSERT_NE(quickLayout, nullptr);
    EXPECT_TRUE(quickLayout->isEnabled());

    click(item("enableLayoutsRowSwitch"));
    EXPECT_FALSE(store->settings().isLayoutEnabled);
    EXPECT_FALSE(quickLayout->isEnabled());
    EXPECT_FALSE(item("tidyUpSection")->isEnabled());

    click(item("holdDurationRowIncrement"));
    EXPECT_EQ(store->settings().quickLayoutHoldDuration, 0.5) << "a disabled stepper writes nothing";
}

TEST_F(SettingsViewLoadTest, TheStepperWritesOneStepAndShowsItsMilliseconds) {
    completeOnboarding();
    router.selection().set(SettingsSection::layout);
    load(2000);
    click(item("holdDurationRowIncrement"));
    EXPECT_EQ(store->settings().quickLayoutHoldDuration, 0.55);
    EXPECT_EQ(item("holdDurationRowValue")->property("text").toString(), "550 ms");
}

TEST_F(SettingsViewLoadTest, TheRecorderTakesTheNextKeyAsTheActionKeyAndItsRemoveButtonGoesBackToShift) {
    completeOnboarding();
    router.selection().set(SettingsSection::layout);
    load(2000);
    auto* recorder = item("layoutActionKeyRecorder");
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(item("shortcutRecorderText")->property("text").toString(), "Shift");

    click(recorder);
    EXPECT_TRUE(recorder->property("isRecording").toBool());
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    EXPECT_TRUE(recorder->property("showsInvalidKey").toBool());
    QTest::keyClick(view.get(), Qt::Key_K);
    settle();
    EXPECT_FALSE(recorder->property("isRecording").toBool());
    EXPECT_EQ(store->settings().layoutActionKey, LayoutActionKeySelection::custom(KeyBinding{.keyCode = 40, .key = "K"}));
    EXPECT_EQ(item("shortcutRecorderText")->property("text").toString(), "K");

    click(item("shortcutRecorderRemoveButton"));
    EXPECT_FALSE(store->settings().layoutActionKey.isCustom());
    EXPECT_EQ(item("shortcutRecorderText")->property("text").toString(), "Shift");
}

}  // namespace
}  // namespace torvane

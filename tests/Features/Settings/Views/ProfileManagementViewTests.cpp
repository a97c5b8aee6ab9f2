#include <QPalette>
#include <QQuickItem>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Features/Settings/AutomaticProfileSwitchingController.hpp"
#include "Features/Settings/Views/ProfileManagementModel.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "SettingsViewFixture.hpp"

namespace torvane::profile_management_view_tests {
namespace {

// The settings window with profile management over a store of two profiles and automatic
// switching on a simulated laptop.
class ProfileManagementViewTest : public testing::SettingsViewFixture {
protected:
    void SetUp() override {
        SettingsViewFixture::SetUp();
        writeDocument(documentWithProfiles({{"a", "Work"}, {"b", "Home"}}));
        makeStore();
        store->profiles().activateProfile("a");
        store->setHasCompletedOnboarding(true);
        os::DesktopDescription laptop;
        laptop.displays.push_back(os::DisplayDescription{.bounds = Rect(0, 0, 1512, 982), .builtIn = true});
        laptop.internalBattery = true;
        world = std::make_unique<os::SimulatedWorld>(laptop);
        automatic = std::make_unique<AutomaticProfileSwitchingController>(AutomaticProfileSwitchingController::Dependencies{
            .settingsStore = *store,
            .userDefaults = userDefaults,
            .displayEnvironment = DisplayEnvironmentClient::live(world->desktop.powerSources(), world->desktop.screens()),
            .screens = world->desktop.screens(),
            .context = TaskContext(world->executor, world->clock),
            .switchProfile = [this](const std::string& id) { return switchToProfile(*store, id, {}); },
            .recordEnabledChange = {},
        });
        model = std::make_unique<ProfileManagementModel>(ProfileManagementModel::Dependencies{
            .store = *store,
            .profileSwitch = {.resetTransientState = {}, .applyActiveProfile = [this] { calls.push_back("apply"); }},
            .automaticSwitching = *automatic,
        });
        profilesModel = model.get();
    }
    void TearDown() override {
        SettingsViewFixture::TearDown();
        model.reset();
    }

    QQuickItem* sheetItem(const char* name) const { return find(view->contentItem(), QString::fromUtf8(name)); }

    // Saved where TORVANE_SCREENSHOT_DIR points, for a person to look at.
    void screenshot(const std::string& name) {
        const char* folder = std::getenv("TORVANE_SCREENSHOT_DIR");
        if (folder == nullptr) return;
        settle();
        view->grabWindow().save(QString::fromStdString((std::filesystem::path(folder) / name).string()));
    }

    std::unique_ptr<os::SimulatedWorld> world;
    std::unique_ptr<AutomaticProfileSwitchingController> automatic;
    std::unique_ptr<ProfileManagementModel> model;
};

TEST_F(ProfileManagementViewTest, TheSheetListsProfilesAndItsControlsWriteTheStore) {
    load(720, 960);
    router.isManagingProfiles().set(true);
    settle();
    ASSERT_NE(sheetItem("profileRow-a"), nullptr);
    ASSERT_NE(sheetItem("profileRow-b"), nullptr);
    ASSERT_NE(sheetItem("automaticProfileSwitchingSection"), nullptr);
    EXPECT_TRUE(sheetItem("automaticProfileSwitchingSection")->isVisible()) << "a laptop";
    EXPECT_TRUE(sheetItem("deleteProfileButton")->isEnabled());

    click(sheetItem("profileRow-b"));
    EXPECT_EQ(store->activeProfileID(), "b");
    EXPECT_EQ(calls.back(), "apply");

    model->edit("b");
    settle();
    ASSERT_NE(sheetItem("profileDetailsNameField"), nullptr);
    click(sheetItem("profileIconChoice-flame"));
    click(sheetItem("profileDetailsDoneButton"));
    EXPECT_EQ(store->profileSummaries()[1].icon, SettingsProfileIcon::flame);
    EXPECT_FALSE(model->isEditingDetails());

    click(sheetItem("deleteProfileButton"));
    ASSERT_EQ(store->profileSummaries().size(), 1u);
    EXPECT_FALSE(sheetItem("deleteProfileButton")->isEnabled()) << "the last profile stays";
}

// Return is the sheet's Done, but while a name is typed in place it commits the name only.
TEST_F(ProfileManagementViewTest, ReturnIsDoneUnlessItCommitsARename) {
    load(720, 960);
    // The field keeps the keys only in the active window; activation arrives from the window
    // system later, and a view of an earlier test may still be taking it.
    view->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    router.isManagingProfiles().set(true);
    settle();
    model->startRenaming("a");
    settle();
    auto* field = sheetItem("profileRowNameField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasActiveFocus()) << "typing goes to the name as soon as renaming starts";
    // Clicked once laid out: the layout sizes the field on the next frame, not on processed events.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->width() > 0; }));
    click(field);
    ASSERT_TRUE(field->hasActiveFocus());
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    for (const char key : std::string("Renamed")) QTest::keyClick(view.get(), key);
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_EQ(store->profileSummaries()[0].name, "Renamed");
    EXPECT_TRUE(router.isManagingProfiles().value()) << "the rename took the key";

    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(router.isManagingProfiles().value());
}

TEST_F(ProfileManagementViewTest, TheDisplaySetUpMenusShowTheChoiceAndWriteWhatIsChosen) {
    automatic->setEnabled(true);
    automatic->setProfileID("gone", AutomaticProfileDisplaySetup::externalDisplay);
    load(760, 960);
    router.isManagingProfiles().set(true);
    settle();
    QQuickItem* menu = sheetItem("automaticProfileMenu-externalDisplay");
    ASSERT_NE(menu, nullptr);
    // The settings' own pull-down, drawn in the desktop's colours like every other page's menus.
    EXPECT_EQ(menu->property("selectedTitle").toString(), "Choose Profile");
    EXPECT_EQ(menu->property("options").toStringList(), QStringList({"Work", "Home"}));
    EXPECT_EQ(menu->property("selectedIndex").toInt(), -1);

    ASSERT_TRUE(QMetaObject::invokeMethod(menu, "chosen", Q_ARG(int, 1)));
    settle();
    EXPECT_EQ(automatic->configuration().profileID(AutomaticProfileDisplaySetup::externalDisplay), std::optional<std::string>("b"));
    menu = sheetItem("automaticProfileMenu-externalDisplay");
    EXPECT_EQ(menu->property("selectedTitle").toString(), "Home");
    EXPECT_EQ(menu->property("selectedIndex").toInt(), 1);
}

// Choosing another profile in the sidebar header's menu switches to it and closes the menu,
// although the switch rebuilds the menu's items under it.
TEST_F(ProfileManagementViewTest, TheHeaderMenuClosesOnceAProfileIsChosen) {
    load(720, 960);
    auto* header = item("profileHeader");
    ASSERT_NE(header, nullptr);
    const auto center = header->mapToScene(QPointF(header->width() / 2, header->height() / 2)).toPoint();
    QTest::mouseClick(view.get(), Qt::RightButton, {}, center);
    settle();
    auto* menu = popup(header, "profileMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->property("visible").toBool());
    auto* home = sheetItem("profileMenuItem-b");
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return home->width() > 0 && !menu->property("opened").isNull() && menu->property("opened").toBool(); }));
    click(home);
    EXPECT_EQ(store->activeProfileID(), "b");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 1000)) << "the menu is still open over the page";
}

// Escape closes the topmost sheet only: the details sheet over the profiles sheet first, then the
// profiles sheet.
TEST_F(ProfileManagementViewTest, EscapeClosesTheTopmostSheetOnly) {
    load(720, 960);
    view->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    router.isManagingProfiles().set(true);
    settle();
    model->edit("b");
    settle();
    auto* profiles = popup(view->contentItem(), "profileManagementSheet");
    auto* details = popup(view->contentItem(), "profileDetailsSheet");
    ASSERT_NE(details, nullptr);
    ASSERT_NE(profiles, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->property("opened").toBool(); }));

    QTest::keyClick(view.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(model->isEditingDetails()) << "the details sheet on top closes";
    EXPECT_TRUE(router.isManagingProfiles().value()) << "the profiles sheet beneath stays";
    EXPECT_TRUE(profiles->property("visible").toBool());

    QTest::keyClick(view.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(router.isManagingProfiles().value()) << "the next Escape closes the profiles sheet";
}

// Opened from the sidebar's header with the keyboard, the profiles sheet is a dialog named
// "Profiles"; Return on a row's focused "Edit Profile" button opens that profile's details (a
// dialog of its own) instead of closing the sheet as Done would, and each sheet gives the focus
// back to the control that opened it as it closes.
TEST_F(ProfileManagementViewTest, TheSheetsAreNamedDialogsThatGiveTheFocusBack) {
    load(720, 960);
    ASSERT_TRUE(activate());
    auto* header = item("profileHeader");
    ASSERT_TRUE(focusByTab(header));
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    ASSERT_TRUE(router.isManagingProfiles().value());
    auto* profiles = popup(view->contentItem(), "profileManagementSheet");
    auto* details = popup(view->contentItem(), "profileDetailsSheet");
    ASSERT_TRUE(profiles && details);
    ASSERT_TRUE(QTest::qWaitFor([&] { return profiles->property("opened").toBool(); }));
    EXPECT_EQ(dialogName(profiles), "Profiles");

    auto* info = find(sheetItem("profileRow-b"), "profileRowInfoButton");
    ASSERT_TRUE(focusByTab(info));
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(model->isEditingDetails()) << "Return pressed the focused button";
    EXPECT_TRUE(router.isManagingProfiles().value()) << "Return was not taken as Done";
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->property("opened").toBool(); }));
    EXPECT_EQ(dialogName(details), "Edit Profile");
    QTest::keyClick(view.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(model->isEditingDetails());
    EXPECT_EQ(view->activeFocusItem(), info);

    QTest::keyClick(view.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(router.isManagingProfiles().value());
    EXPECT_EQ(view->activeFocusItem(), header);
}

TEST_F(ProfileManagementViewTest, Screenshots) {
    for (const bool dark : {false, true}) {
        if (dark) useDarkPalette();
        const std::string appearance = dark ? "dark" : "light";
        automatic->setEnabled(true);
        automatic->setProfileID("gone", AutomaticProfileDisplaySetup::externalDisplay);
        load(760, 960);
        router.isManagingProfiles().set(true);
        settle();
        screenshot("profiles-sheet-" + appearance + ".png");
        model->edit("a");
        settle();
        screenshot("profiles-details-" + appearance + ".png");
        model->dismissDetails();
        settle();
        click(sheetItem("addProfileButton"));
        screenshot("profiles-add-menu-" + appearance + ".png");
        if (auto* addMenu = popup(view->contentItem(), "addProfileMenu")) QMetaObject::invokeMethod(addMenu, "close");
        router.isManagingProfiles().set(false);
        settle();
        auto* header = item("profileHeader");
        QTest::mouseClick(view.get(), Qt::RightButton, {}, header->mapToScene(QPointF(20, 20)).toPoint());
        screenshot("profiles-header-menu-" + appearance + ".png");
        router.isManagingProfiles().set(false);
        view.reset();
        automatic->setEnabled(false);
    }
    SUCCEED();
}

}  // namespace
}  // namespace torvane::profile_management_view_tests

/*
 * Tests the sidebar model against the fixture's settings store and a plain router, with the
 * outside actions replaced by recording callbacks. A test changes the store, the router's state or
 * the issue bar, then reads the result back through the model's getters, its Qt signals and the
 * log of calls. The log keeps text in call order, so one comparison checks which callbacks ran, in
 * what order and with which arguments.
 */
#include "Features/Settings/Views/SettingsSidebarModel.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariantMap>

#include <memory>
#include <string>
#include <vector>

#include "Features/Settings/SettingsSharePrompt.hpp"
#include "Foundation/Signal.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::settings_sidebar_model_tests {
namespace {

class SettingsSidebarModelTest : public testing::SettingsStoreFixture {
protected:
    // The reference returned stays good until the next call, which replaces the model it points
    // to.
    SettingsSidebarModel& makeModel(AppVariant variant = AppVariant::release) {
        // A store the test has already made is kept, along with the document written for it.
        if (!store) makeStore();
        // The callbacks capture the fixture and read its fields when they run, so a test can
        // change the issue bar after the model is built. The two profile callbacks log the profile
        // active at that moment, which shows on which side of the switch each one ran.
        model = std::make_unique<SettingsSidebarModel>(SettingsSidebarModel::Dependencies{
            .store = *store,
            .router = router,
            .variant = variant,
            .profileSwitch = {.resetTransientState = [this] { calls.push_back("reset " + store->activeProfileID()); },
                              .applyActiveProfile = [this] { calls.push_back("apply " + store->activeProfileID()); }},
            .issueBar = [this] { return issueBar; },
            .observeIssues = [this](std::function<void()> handler) { return issuesChanged.subscribe(std::move(handler)); },
            .performRepair = [this](int index) { calls.push_back("repair " + std::to_string(index)); },
            .openURL = [this](const std::string& url) { calls.push_back("open " + url); },
            .share = [this](const std::string& text, const std::string& url) { calls.push_back("share " + text + " " + url); },
        });
        return *model;
    }

    std::vector<std::string> sectionNames() const {
        std::vector<std::string> names;
        for (const auto& entry : model->sections()) names.push_back(entry.toMap().value("section").toString().toStdString());
        return names;
    }

    SettingsRouter router;
    std::optional<SettingsSidebarIssueBar> issueBar;
    Signal<> issuesChanged;
    std::vector<std::string> calls;
    // Declared last so that it is destroyed first, while the router, signal and log it was wired
    // to still exist.
    std::unique_ptr<SettingsSidebarModel> model;
};

TEST_F(SettingsSidebarModelTest, ListsTheSectionsOfTheSettingsAndFollowsThem) {
    auto& sidebar = makeModel(AppVariant::debug);
    // With nothing written to the settings yet the list is empty; the two writes below fill it.
    EXPECT_TRUE(sectionNames().empty());

    QSignalSpy sectionsChanged(&sidebar, &SettingsSidebarModel::sectionsChanged);
    store->setHasCompletedOnboarding(true);
    store->setShortcutReplayEnabled(true);
    // At least one signal for each write; the lower bound leaves room for a write that signals
    // more than once.
    EXPECT_GE(sectionsChanged.count(), 2);
    // Compared as a whole list, so a section that is missing, extra or out of place fails.
    EXPECT_EQ(sectionNames(), (std::vector<std::string>{"general", "apps", "shortcuts", "layout", "automation",
                                                        "permissions", "feedback", "advanced", "shortcutReplay",
                                                        "regression"}));
    // Index 3 is layout in the order just checked: general 0, apps 1, shortcuts 2.
    const auto layout = sidebar.sections()[3].toMap();
    EXPECT_EQ(layout.value("title").toString(), "Layout");
    EXPECT_EQ(layout.value("symbolKind").toString(), "system");
    EXPECT_EQ(layout.value("symbolName").toString(), "macwindow");
    EXPECT_EQ(layout.value("tint").toString(), "indigo");

    sidebar.select(QStringLiteral("layout"));
    EXPECT_EQ(router.selection().value(), SettingsSection::layout);
    EXPECT_EQ(sidebar.selection(), "layout");
}

TEST_F(SettingsSidebarModelTest, TheHeaderShowsTheActiveProfileAndOpensManagementOnce) {
    writeDocument(documentWithProfiles({{"home", "Home"}, {"work", "Work"}}));
    makeStore();
    auto& sidebar = makeModel();
    EXPECT_EQ(sidebar.profileName(), "Home");
    EXPECT_EQ(sidebar.profileIcon(), "spark");
    ASSERT_EQ(sidebar.profiles().size(), 2);
    EXPECT_TRUE(sidebar.profiles()[0].toMap().value("isActive").toBool());

    QSignalSpy managing(&sidebar, &SettingsSidebarModel::isManagingProfilesChanged);
    sidebar.manageProfiles();
    sidebar.manageProfiles();
    EXPECT_TRUE(router.isManagingProfiles().value());
    // The second request finds management already open and signals nothing. The count is read
    // before closing, which is a change of its own.
    EXPECT_EQ(managing.count(), 1);
    sidebar.setManagingProfiles(false);
    EXPECT_FALSE(sidebar.isManagingProfiles());
}

TEST_F(SettingsSidebarModelTest, SwitchingProfileResetsActivatesAndApplies) {
    writeDocument(documentWithProfiles({{"home", "Home"}, {"work", "Work"}}));
    makeStore();
    auto& sidebar = makeModel();
    QSignalSpy profilesChanged(&sidebar, &SettingsSidebarModel::profilesChanged);

    sidebar.switchProfile(QStringLiteral("work"));
    // The reset still sees the old profile and the apply already sees the new one, so the active
    // profile changes between the two callbacks.
    EXPECT_EQ(calls, (std::vector<std::string>{"reset home", "apply work"}));
    EXPECT_EQ(sidebar.profileName(), "Work");
    EXPECT_GE(profilesChanged.count(), 1);

    // The profile in force and an id that names none change nothing (in-memory workspaces stay).
    calls.clear();
    sidebar.switchProfile(QStringLiteral("work"));
    sidebar.switchProfile(QStringLiteral("gone"));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(store->activeProfileID(), "work");
}

TEST_F(SettingsSidebarModelTest, TheFooterShowsIssuesInPlaceOfTheSharePrompt) {
    auto& sidebar = makeModel();
    EXPECT_FALSE(sidebar.showsIssueBar());

    QSignalSpy footerChanged(&sidebar, &SettingsSidebarModel::footerChanged);
    // Setting this field notifies nobody; the model hears of it through the signal emitted next.
    issueBar = SettingsSidebarIssueBar{.headline = "Accessibility Needed", .accessibilityLabel = "Accessibility Needed",
                                       .repairTitle = "Open Settings"};
    issuesChanged.emit();
    EXPECT_TRUE(sidebar.showsIssueBar());
    EXPECT_EQ(sidebar.issueBarHeadline(), "Accessibility Needed");
    EXPECT_EQ(sidebar.issueBarRepairTitle(), "Open Settings");
    sidebar.performRepair(0);

    // The bar is the same as at the last emit, so this one must not count as a footer change.
    issuesChanged.emit();
    issueBar.reset();
    issuesChanged.emit();
    EXPECT_FALSE(sidebar.showsIssueBar());
    // Three emits give two changes: none to a bar, the same bar again (not counted), and the bar
    // to none.
    EXPECT_EQ(footerChanged.count(), 2);
    EXPECT_EQ(calls, std::vector<std::string>{"repair 0"});
}

TEST_F(SettingsSidebarModelTest, TheShareMenuSharesOpensPostsAndSelectsFeedback) {
    auto& sidebar = makeModel();
    sidebar.shareTorvane();
    sidebar.postOnX();
    sidebar.postOnMastodon();
    sidebar.sendFeedback();
    // Exactly three entries for four actions: sending feedback calls no callback and shows only in
    // the router's selection.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "share Torvane makes app and window switching on Linux feel instant. " + SettingsSharePrompt::websiteURL(),
                         "open " + SettingsSharePrompt::shareOnXURL(), "open " + SettingsSharePrompt::shareOnMastodonURL()}));
    EXPECT_EQ(router.selection().value(), SettingsSection::feedback);
    EXPECT_EQ(sidebar.sharePromptTitle(), "Hey, do you enjoy Torvane?");
}

}  // namespace
}  // namespace torvane::settings_sidebar_model_tests

/*
 * Checks how the app picker turns a catalog of installed apps into the lists it shows. The lists
 * are a copy taken by rebuild, so the catalog can move ahead of them until the next rebuild. The
 * fixture's callbacks read its members at each call, which lets a test change the catalog or the
 * rescan flag under a living picker.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>
#include <vector>

#include "Features/AppShortcuts/Bindings/AppShortcutsListTestSupport.hpp"
#include "Features/Onboarding/Views/WelcomeAppPickerModel.hpp"

namespace torvane::welcome_app_picker_model_tests {
namespace {

InstalledAppSnapshot installedApp(const std::string& name) { return testing::installed(name, "org.example." + name); }

// The picker over a catalog the test sets.
class WelcomeAppPickerModelTest : public ::testing::Test {
protected:
    std::vector<InstalledAppSnapshot> installed;
    bool isRescanning = false;
    std::vector<bool> refreshes;
    // Built after the members its callbacks read through this, and destroyed before them, so it
    // must stay below them.
    WelcomeAppPickerModel picker{WelcomeAppPickerModel::Services{
        .installedApps = [this] { return installed; },
        .isRescanningInstalledApps = [this] { return isRescanning; },
        .runningApps = [] { return std::vector<RunningAppSnapshot>{}; },
        .refreshInstalledApplications = [this](bool force) { refreshes.push_back(force); },
        .appIconSource = [](const AppIdentity& app) { return QString::fromStdString("image://" + app.fallbackName); }}};
};

TEST_F(WelcomeAppPickerModelTest, ListsTheCatalogAndTellsAChangedCatalogFromARescan) {
    // Loading takes both a rescan under way and an empty catalog: isLoading turns false below once
    // two apps are known, though isRescanning stays true.
    isRescanning = true;
    EXPECT_TRUE(picker.isLoading()) << "a rescan with no app known yet";

    installed = {installedApp("Mail"), installedApp("Notes")};
    EXPECT_FALSE(picker.isLoading());
    EXPECT_TRUE(picker.catalogDiffersFromLists());
    EXPECT_EQ(picker.rebuild(), installed);
    EXPECT_FALSE(picker.catalogDiffersFromLists());
    ASSERT_EQ(picker.apps().size(), 2);
    const auto mail = picker.apps().front().toMap();
    EXPECT_EQ(mail.value("name"), "Mail");
    EXPECT_EQ(mail.value("id"), QString::fromStdString(installedApp("Mail").id()));
    EXPECT_EQ(mail.value("icon"), "image://Mail");
    // Both sections are present even with no app running.
    ASSERT_EQ(picker.sections().size(), 2);
    EXPECT_EQ(picker.sections()[0].toMap().value("id"), "open");
    EXPECT_EQ(picker.sections()[1].toMap().value("id"), "suggested");

    // The catalog now holds Mail alone while the lists still hold Mail and Notes, so the two
    // differ until another rebuild.
    installed.pop_back();
    EXPECT_TRUE(picker.catalogDiffersFromLists());

    picker.retryAppList();
    EXPECT_EQ(refreshes, std::vector<bool>{true}) << "the retry is a full rescan";
}

TEST_F(WelcomeAppPickerModelTest, SaysChangedOnlyWhenThePresentationChanges) {
    QSignalSpy changes(&picker, &WelcomeAppPickerModel::changed);
    // The picker starts out not presented, so this sets the value it already has.
    picker.setPresented(false);
    EXPECT_EQ(changes.count(), 0);
    picker.setPresented(true);
    EXPECT_TRUE(picker.isPresented());
    EXPECT_EQ(changes.count(), 1);
}

}  // namespace
}  // namespace torvane::welcome_app_picker_model_tests

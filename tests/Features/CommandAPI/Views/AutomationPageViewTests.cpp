// The Automation page drawn offscreen in the settings window: the action it composes from the
// first app, the app picker searched and submitted with Return, and the rows of another action.

#include <gtest/gtest.h>

#include "Features/Settings/Views/SettingsViewFixture.hpp"

namespace torvane::automation_page_view_tests {
namespace {

class AutomationPageViewTest : public testing::SettingsViewFixture {
protected:
    // The catalog gets the apps out of name order, with Terminal first, so the tests can tell a
    // sorted default (Browser) from the first one installed.
    void SetUp() override {
        SettingsViewFixture::SetUp();
        catalog.setInstalledApps({app("Terminal", "org.example.terminal"), app("Browser", "org.example.browser"),
                                  app("Mail", "org.example.mail")});
    }

    // The picker's popover hangs from the window's overlay, outside the page's own tree.
    QQuickItem* anywhere(const char* objectName) const { return find(view->contentItem(), QString::fromUtf8(objectName)); }
    // The value is searched for inside the named row, because the URL row and the command row both
    // hold a child called entryPointValue.
    QString entryPoint(const char* row) { return find(item(row), "entryPointValue")->property("text").toString(); }
};

TEST_F(AutomationPageViewTest, ThePickerChoosesTheAppOfTheComposedAction) {
    loadAt(SettingsSection::automation);
    ASSERT_NE(item("automationPage"), nullptr);
    EXPECT_EQ(entryPoint("automationURLRow"), "torvane-debug://app/focus?bundle-id=org.example.browser")
        << "the first app in name order";
    EXPECT_EQ(entryPoint("automationCommandRow"), "torvane-debug focus --bundle-id 'org.example.browser'");

    click(anywhere("appPickerTrigger"));
    auto* search = anywhere("appPickerSearchField");
    ASSERT_TRUE(search != nullptr && search->isVisible());
    ASSERT_TRUE(search->hasActiveFocus());
    // The keys are sent to the window, which hands them to the item with active focus. That is why
    // the focus of the search field is asserted before typing.
    for (const char key : std::string("term")) QTest::keyClick(view.get(), key);
    settle();
    // "term" is found in Terminal but not in Mail, so Mail's choice must have left the list.
    // Return then takes the remaining match without a click.
    EXPECT_EQ(anywhere("appPickerChoice_Mail"), nullptr);
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();

    EXPECT_FALSE(search->isVisible()) << "the popover closes";
    EXPECT_EQ(anywhere("appPickerTriggerText")->property("text").toString(), "Terminal");
    EXPECT_EQ(entryPoint("automationURLRow"), "torvane-debug://app/focus?bundle-id=org.example.terminal");
}

TEST_F(AutomationPageViewTest, AnotherActionShowsItsOwnRowsAndKeepsTheApp) {
    loadAt(SettingsSection::automation);
    // The action is found by its title, so the test does not depend on its place in the menu.
    // indexOf gives -1 for a missing title, and the assertion stops the test before that reaches
    // setActionIndex.
    const int resizeWindow = static_cast<int>(automationModel->actionTitles().indexOf("Resize window"));
    ASSERT_GE(resizeWindow, 0);
    automationModel->setActionIndex(resizeWindow);
    settle();
    EXPECT_FALSE(item("appRow")->isVisible());
    EXPECT_TRUE(item("resizeDirectionRow")->isVisible());
    EXPECT_TRUE(item("stepsRow")->isVisible());

    // Index 0 is the focus action, as the URL below shows. No app was picked in this test, so
    // Browser is still the default by name order, and it must survive the switch to an action that
    // hides the app row.
    automationModel->setActionIndex(0);
    settle();
    EXPECT_TRUE(item("appRow")->isVisible());
    EXPECT_EQ(entryPoint("automationURLRow"), "torvane-debug://app/focus?bundle-id=org.example.browser");
}

}  // namespace
}  // namespace torvane::automation_page_view_tests

// The settings window by keyboard alone and as a screen reader sees it: the focus stays on the
// control the user used through every settings write and page change, the long pages scroll to
// each stop of the Tab walk, a sheet hands the focus back when it closes, and headings, links,
// the sidebar's rows and the sheets carry names.

#include <gtest/gtest.h>

#include <QAccessible>

#include <functional>
#include <string>
#include <vector>

#include "Features/Settings/Views/EverydayPagesFixture.hpp"

namespace torvane::settings_keyboard_focus_tests {
namespace {

class SettingsKeyboardFocusTest : public testing::EverydayPagesFixture {
protected:
    void SetUp() override {
        EverydayPagesFixture::SetUp();
        catalog.setInstalledApps({app("Browser", "org.example.browser"), app("Mail", "org.example.mail")});
    }
    QQuickView& openActive(SettingsSection section, int height = 620) {
        auto& window = open(section, height);
        EXPECT_TRUE(activate());
        return window;
    }
    // The focused item, for a failure's message.
    std::string focusedName() const {
        auto* focused = view->activeFocusItem();
        if (focused == nullptr) return "nothing";
        return focused == view->contentItem() ? "the window itself" : describe(focused);
    }
    void press(Qt::Key key) {
        QTest::keyClick(view.get(), key);
        settle();
    }
};

// Every write of the settings re-reads the whole window's state; the control the user used keeps
// the keyboard focus through it, wherever it stands and however it writes.
TEST_F(SettingsKeyboardFocusTest, TheFocusStaysOnTheControlThatWroteTheSettings) {
    struct Case {
        const char* name;
        SettingsSection section;
        // The control, found once the page is shown.
        std::function<QQuickItem*()> control;
        std::function<void()> use;
    };
    const auto named = [this](const char* objectName) { return [this, objectName] { return item(objectName); }; };
    const auto space = [this] { press(Qt::Key_Space); };
    const auto record = [this] {
        press(Qt::Key_Space);
        typeControlAltW();
    };
    const std::vector<Case> cases{
        {"a Tidy Up rule's switch", SettingsSection::layout, named("tidyUpRule1Switch"), space},
        {"a stepper", SettingsSection::layout, named("holdDurationRowStepper"), [this] { press(Qt::Key_Up); }},
        // Last on the page: it turns the other layout rows off.
        {"a Layout switch", SettingsSection::layout, named("enableLayoutsRowSwitch"), space},
        {"a General switch", SettingsSection::general, named("dockIconRowSwitch"), space},
        {"the telemetry switch", SettingsSection::general, named("telemetryRowSwitch"), space},
        {"an Advanced switch", SettingsSection::advanced, named("shortcutReplayRowSwitch"), space},
        {"a recorder of the Shortcuts page", SettingsSection::shortcuts, named("globalShortcutRecorder2"), record},
        {"an app row's recorder", SettingsSection::apps,
         [this] { return find(item("appRow_Mail"), QStringLiteral("appRowRecorder")); }, record},
    };
    for (const auto& useCase : cases) {
        SCOPED_TRACE(useCase.name);
        openActive(useCase.section);
        QQuickItem* control = useCase.control();
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(focusByTab(control));
        const AppSettings before = store->settings();
        useCase.use();
        EXPECT_FALSE(store->settings() == before) << "the control writes the settings";
        EXPECT_EQ(view->activeFocusItem(), control) << "the focus went to " << focusedName();
        view.reset();
    }
}

// Up and Down in the sidebar show the page above or below; the focus stays on the list, on the
// row of the page shown, which is also the row a screen reader reports as focused.
TEST_F(SettingsKeyboardFocusTest, TheSidebarKeepsTheFocusOnTheRowOfThePageShown) {
    openActive(SettingsSection::general);
    ASSERT_TRUE(focusByTab(item("sidebarRow_general")));
    for (const auto& [key, page, title] : std::vector<std::tuple<Qt::Key, const char*, const char*>>{
             {Qt::Key_Down, "apps", "Apps"}, {Qt::Key_Down, "shortcuts", "Shortcuts"}, {Qt::Key_Up, "apps", "Apps"}}) {
        press(key);
        EXPECT_EQ(windowModel->selection().toStdString(), page);
        auto* row = item(QStringLiteral("sidebarRow_") + QString::fromUtf8(page));
        EXPECT_EQ(view->activeFocusItem(), row) << "the focus went to " << focusedName();
        // What the focus event tells a screen reader.
        auto* focused = QAccessible::queryAccessibleInterface(view->activeFocusItem());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->text(QAccessible::Name).toStdString(), title);
        EXPECT_TRUE(focused->state().focused);
        EXPECT_TRUE(focused->state().selected);
    }
}

// On a page taller than the window each Tab stop, forwards and back, is scrolled into sight
// (`walkPage` checks every stop), down to the last control of the page.
TEST_F(SettingsKeyboardFocusTest, TabScrollsEveryLongPageToTheFocusedControl) {
    for (const auto& [section, page, last] : std::vector<std::tuple<SettingsSection, const char*, const char*>>{
             {SettingsSection::general, "generalPage", nullptr},
             {SettingsSection::layout, "layoutPage", "tidyUpRule6Switch"},
             {SettingsSection::advanced, "advancedPage", "exportDiagnosticLogs"},
             {SettingsSection::shortcuts, "shortcutsPage", nullptr},
             {SettingsSection::permissions, "permissionsPage", nullptr},
             {SettingsSection::automation, "automationPage", nullptr},
             {SettingsSection::apps, "appsPage", nullptr}}) {
        SCOPED_TRACE(page);
        openActive(section);
        const auto stops = walkPage(page);
        EXPECT_GE(stops.size(), 3u);
        if (last != nullptr) {
            ASSERT_TRUE(focusByTab(item(last)));
            EXPECT_TRUE(isInSight(item(last)));
        }
        view.reset();
    }
}

// A screen reader hears every page's title and section headings by their text, and each user
// guide link by the row it belongs to; the Tidy Up explanation opens as a dialog named after its
// rule, and Escape gives the focus back to the button that opened it.
TEST_F(SettingsKeyboardFocusTest, HeadingsLinksAndSheetsAreNamedAndTheFocusComesBack) {
    for (const auto& [section, page] : std::vector<std::pair<SettingsSection, const char*>>{
             {SettingsSection::general, "generalPage"}, {SettingsSection::layout, "layoutPage"},
             {SettingsSection::shortcuts, "shortcutsPage"}, {SettingsSection::permissions, "permissionsPage"},
             {SettingsSection::advanced, "advancedPage"}, {SettingsSection::automation, "automationPage"},
             {SettingsSection::apps, "appsPage"}}) {
        SCOPED_TRACE(page);
        open(section);
        int headings = 0;
        std::function<void(QQuickItem*)> visit = [&](QQuickItem* at) {
            if (!at->isVisible()) return;
            if (accessibleRole(at) == QAccessible::Heading) {
                ++headings;
                EXPECT_EQ(accessibleName(at), at->property("text").toString()) << describe(at);
            }
            for (auto* child : at->childItems()) visit(child);
        };
        ASSERT_NE(item(page), nullptr);
        visit(item(page));
        EXPECT_GE(headings, 1) << "the page's title";
        view.reset();
    }

    openActive(SettingsSection::general);
    std::vector<QString> linkNames;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* at) {
        if (!at->isVisible()) return;
        if (accessibleRole(at) == QAccessible::Link) linkNames.push_back(accessibleName(at));
        for (auto* child : at->childItems()) collect(child);
    };
    collect(item("generalPage"));
    ASSERT_GE(linkNames.size(), 4u);
    EXPECT_EQ(std::ranges::count(linkNames, QStringLiteral("Open User Guide for App switching")), 1);
    std::ranges::sort(linkNames);
    EXPECT_EQ(std::ranges::adjacent_find(linkNames), linkNames.end()) << "two links read alike";
    view.reset();

    openActive(SettingsSection::layout);
    auto* info = item("tidyUpRule1Info");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(focusByTab(info));
    press(Qt::Key_Space);
    auto* sheet = popup(view->rootObject(), "tidyUpRuleInfoSheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->property("visible").toBool());
    EXPECT_EQ(dialogName(sheet), sheet->property("title").toString().toStdString());
    EXPECT_FALSE(sheet->property("title").toString().isEmpty());
    press(Qt::Key_Escape);
    EXPECT_FALSE(sheet->property("visible").toBool());
    EXPECT_EQ(view->activeFocusItem(), info) << "the focus went to " << focusedName();
    press(Qt::Key_Return);
    EXPECT_TRUE(sheet->property("visible").toBool()) << "Return opens it again from the same button";
    press(Qt::Key_Return);
    EXPECT_FALSE(sheet->property("visible").toBool()) << "Return is the sheet's Done";
    EXPECT_EQ(view->activeFocusItem(), info) << "the focus went to " << focusedName();
}

}  // namespace
}  // namespace torvane::settings_keyboard_focus_tests

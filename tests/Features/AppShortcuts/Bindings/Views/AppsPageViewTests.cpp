// The Apps page drawn offscreen in the settings window, driven as a user would: the list, its
// search and filter, the real recorder taking keys as an X11 keyboard delivers them, the marks, the
// remove button and the detail pane.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Features/Settings/Views/SettingsViewFixture.hpp"

namespace torvane::apps_page_view_tests {
namespace {

class AppsPageViewTest : public testing::SettingsViewFixture {
protected:
    void SetUp() override {
        SettingsViewFixture::SetUp();
        catalog.setInstalledApps({app("Browser", "org.example.browser"), app("Mail", "org.example.mail"),
                                  app("Terminal", "org.example.terminal"), app("Notes", std::nullopt)});
    }

    QQuickItem* row(const QString& name) { return item("appRow_" + name); }
    QQuickItem* recorderOf(const QString& name) { return find(row(name), QStringLiteral("appRowRecorder")); }
    QString statusOf(const QString& name) {
        auto* status = find(row(name), QStringLiteral("appRowStatus"));
        return status && status->isVisible() ? status->property("text").toString() : QString();
    }
    // The binding the settings hold for the app, as "key/layer".
    std::string bindingOf(const std::string& name) {
        for (const auto& binding : store->settings().bindings) {
            if (binding.app.fallbackName == name) {
                return binding.keyBinding.key + (binding.shortcutLayer == HyperShortcutLayer::second ? "/second" : "/base");
            }
        }
        return "none";
    }
};

TEST_F(AppsPageViewTest, ListsTheAppsAndNarrowsThemBySearchAndFilter) {
    loadAt(SettingsSection::apps);
    ASSERT_NE(item("appsPage"), nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"refresh"}) << "the page asks for a rescan when due";
    for (const char* name : {"Browser", "Mail", "Terminal", "Notes"}) EXPECT_NE(row(name), nullptr) << name;

    auto* search = item("appsSearchField");
    ASSERT_NE(search, nullptr);
    search->forceActiveFocus();
    for (const char key : std::string("term")) QTest::keyClick(view.get(), key);
    settle();
    EXPECT_EQ(appsModel->rowCount(), 1);
    EXPECT_NE(row("Terminal"), nullptr);
    EXPECT_EQ(row("Mail"), nullptr);

    search->setProperty("text", QString());
    appsModel->setSearchText({});
    click(item("listFilterSegment1"));
    EXPECT_EQ(appsModel->listFilter(), 1);
    EXPECT_TRUE(item("appsEmptyState")->isVisible());
    EXPECT_EQ(item("appsEmptyState")->property("text").toString(), "No assigned app shortcuts.");
}

// Two entries may share a name (GNOME's Calculator and xcalc's): each row then shows the entry's
// identifier under the name and says it to screen readers; a name of its own shows nothing more.
TEST_F(AppsPageViewTest, AppsOfOneNameAreToldApartByTheirIdentifiers) {
    catalog.setInstalledApps({app("Calculator", "org.gnome.Calculator"), app("Calculator", "xcalc"),
                              app("Mail", "org.example.mail")});
    for (const bool dark : {false, true}) {
        const std::string appearance = dark ? "dark" : "light";
        SCOPED_TRACE(appearance);
        if (dark) useDarkPalette();
        qputenv("TORVANE_VIEW_APPEARANCE", QByteArray::fromStdString(appearance));
        loadAt(SettingsSection::apps);
        std::vector<QQuickItem*> calculators;
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* from) {
            if (from->objectName() == QStringLiteral("appRow_Calculator")) calculators.push_back(from);
            for (auto* child : from->childItems()) collect(child);
        };
        collect(view->rootObject());
        ASSERT_EQ(calculators.size(), 2U);
        QStringList details;
        QStringList names;
        for (auto* calculator : calculators) {
            auto* detail = find(calculator, QStringLiteral("appRowDetail"));
            ASSERT_NE(detail, nullptr);
            EXPECT_TRUE(detail->isVisible());
            details.append(detail->property("text").toString());
            names.append(accessibleName(calculator));
        }
        details.sort();
        names.sort();
        EXPECT_EQ(details, (QStringList{"org.gnome.Calculator", "xcalc"}));
        EXPECT_EQ(names, (QStringList{"Calculator, org.gnome.Calculator", "Calculator, xcalc"}));
        auto* mailDetail = find(row("Mail"), QStringLiteral("appRowDetail"));
        ASSERT_NE(mailDetail, nullptr);
        EXPECT_FALSE(mailDetail->isVisible());
        EXPECT_EQ(accessibleName(row("Mail")), "Mail");
        shoot("apps-page-same-names");
    }
    qunsetenv("TORVANE_VIEW_APPEARANCE");
}

// Shift+1 arrives from the keyboard as "!"; the recorder names the key from its physical key, so
// Left Shift and 1 record "1" on the second layer (it used to be refused as unsupported).
TEST_F(AppsPageViewTest, TheRecorderRecordsLeftShiftWithADigitOnTheSecondLayer) {
    loadAt(SettingsSection::apps);
    auto* recorder = recorderOf("Mail");
    ASSERT_NE(recorder, nullptr);
    click(recorder);
    ASSERT_TRUE(recorder->property("isRecording").toBool());

    sendKey(QEvent::KeyPress, Qt::Key_Shift, 50, Qt::NoModifier);
    sendKey(QEvent::KeyPress, Qt::Key_Exclam, 10, Qt::ShiftModifier, "!");

    EXPECT_FALSE(recorder->property("isRecording").toBool());
    EXPECT_EQ(bindingOf("Mail"), "1/second");
    EXPECT_EQ(calls, (std::vector<std::string>{"refresh", "clearPendingShortcutGroupSelection", "registerHotkeys"}));
    EXPECT_EQ(recorderOf("Mail")->property("lastAnnouncement").toString(), QString::fromUtf8("Recorded shortcut \u2318\u2303\u2325L\u21E71."));
}

// On X11 the desktop's modifier names stand where the symbols would: in the pill, in what it
// speaks and in the rows of a shortcut group.
TEST_F(AppsPageViewTest, WithTheDesktopsNamingTheShortcutsReadCtrlAltSuper) {
    shortcutNaming = ShortcutNaming{ShortcutNamingStyle::desktopNames};
    loadAt(SettingsSection::apps);
    auto* recorder = recorderOf("Mail");
    ASSERT_NE(recorder, nullptr);
    click(recorder);
    pressKey(Qt::Key_M, 58, Qt::NoModifier, "m");

    EXPECT_EQ(bindingOf("Mail"), "M/base");
    recorder = recorderOf("Mail");
    EXPECT_EQ(recorder->property("lastAnnouncement").toString(), "Recorded shortcut Ctrl+Alt+Super+M.");
    EXPECT_EQ(recorder->property("accessibilityValue").toString(), "Ctrl+Alt+Super+M");
    EXPECT_EQ(find(recorder, QStringLiteral("shortcutRecorderPrefix"))->property("text").toString(), "Ctrl+Alt+Super+");
    EXPECT_EQ(find(recorder, QStringLiteral("shortcutRecorderText"))->property("text").toString(), "M");
    shoot(QStringLiteral("apps-desktop-names"));
}

// With the keyboard alone: Tab leaves the search field for the groups, the filter and each row
// with its recorder, every stop named and ringed; Space on a recorder records the next key, and
// Return on a row opens the app's pane.
TEST_F(AppsPageViewTest, TheKeyboardAloneReachesTheRowsAndRecordsAShortcut) {
    loadAt(SettingsSection::apps);
    view->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    auto* search = item("appsSearchField");
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(focusByTab(search)) << "Tab reaches the search field";

    // Walked one Tab at a time, so each stop's ring is seen while it has the focus.
    std::vector<QQuickItem*> chain;
    std::vector<QQuickItem*> withoutRing;
    for (int press = 0; press < 80; ++press) {
        QTest::keyClick(view.get(), Qt::Key_Tab);
        settle();
        auto* focused = view->activeFocusItem();
        if (focused == nullptr || (!chain.empty() && focused == chain.front())) break;
        chain.push_back(focused);
        // The sidebar's list rings its selected row, whichever of its rows holds the focus.
        auto* list = item("sidebarList");
        if (!showsFocusRing(list->isAncestorOf(focused) ? list : focused)) withoutRing.push_back(focused);
    }
    const auto reached = [&](QQuickItem* target) { return std::ranges::find(chain, target) != chain.end(); };
    EXPECT_TRUE(reached(item("createShortcutGroupRow")));
    EXPECT_TRUE(reached(item("listFilterPicker")));
    EXPECT_TRUE(reached(row("Browser")));
    EXPECT_TRUE(reached(recorderOf("Mail"))) << "the search field no longer keeps the focus";
    for (auto* focused : chain) {
        EXPECT_FALSE(accessibleName(focused).isEmpty()) << describe(focused) << " has no name";
        EXPECT_EQ(std::ranges::count(withoutRing, focused), 0) << describe(focused) << " shows no focus ring";
    }

    auto* recorder = recorderOf("Mail");
    ASSERT_TRUE(focusByTab(recorder));
    shoot(QStringLiteral("apps-focus-ring"));
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    ASSERT_TRUE(recorder->property("isRecording").toBool()) << "Space starts recording";
    pressKey(Qt::Key_M, 58, Qt::NoModifier, "m");
    EXPECT_EQ(bindingOf("Mail"), "M/base");

    ASSERT_TRUE(focusByTab(row("Terminal")));
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_EQ(appsModel->pathLength(), 1) << "Return opens the app's pane";
}

// The page says each thing once: no "Apps" heading over the list under the page's own title, the
// app's name only in the bar of its pane, and a recorded shortcut as one word with no gap before
// its key.
TEST_F(AppsPageViewTest, ThePageSaysEachThingOnce) {
    shortcutNaming = ShortcutNaming{ShortcutNamingStyle::desktopNames};
    loadAt(SettingsSection::apps);
    const auto visibleTexts = [&](QQuickItem* from, const QString& text) {
        int count = 0;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
            if (!at->isVisible()) return;
            if (at->inherits("QQuickText") && at->property("text").toString() == text) ++count;
            for (auto* child : at->childItems()) walk(child);
        };
        walk(from);
        return count;
    };
    EXPECT_EQ(visibleTexts(view->rootObject(), "Apps"), 2) << "the sidebar row and the page title only";

    click(recorderOf("Mail"));
    pressKey(Qt::Key_M, 58, Qt::NoModifier, "m");
    auto* recorder = recorderOf("Mail");
    auto* prefix = find(recorder, QStringLiteral("shortcutRecorderPrefix"));
    auto* key = find(recorder, QStringLiteral("shortcutRecorderText"));
    ASSERT_TRUE(prefix && key);
    EXPECT_LE(key->mapToScene(QPointF(0, 0)).x() - prefix->mapToScene(QPointF(prefix->width(), 0)).x(), 1.0)
        << "a gap between the modifiers and the key";

    click(row("Browser"));
    ASSERT_NE(item("appDetailPane"), nullptr);
    EXPECT_EQ(visibleTexts(item("appDetailPane"), "Browser"), 0) << "the pane repeats the title of its bar";
    shoot(QStringLiteral("apps-detail-pane"));
}

TEST_F(AppsPageViewTest, RightShiftIsRefusedAndAnUnsupportedKeySaysSo) {
    loadAt(SettingsSection::apps);
    auto* recorder = recorderOf("Browser");
    click(recorder);
    sendKey(QEvent::KeyPress, Qt::Key_Shift, 62, Qt::NoModifier);
    sendKey(QEvent::KeyPress, Qt::Key_K, 45, Qt::ShiftModifier, "K");
    EXPECT_TRUE(recorder->property("isRecording").toBool());
    EXPECT_TRUE(recorder->property("showsInvalidLayer").toBool());
    EXPECT_EQ(find(recorder, "shortcutRecorderText")->property("text").toString(), "Use Left Shift only");
    sendKey(QEvent::KeyRelease, Qt::Key_Shift, 62, Qt::ShiftModifier);

    pressKey(Qt::Key_F5, 71);
    EXPECT_TRUE(recorder->property("showsInvalidKey").toBool());
    EXPECT_EQ(find(recorder, "shortcutRecorderText")->property("text").toString(), "Unsupported key");

    pressKey(Qt::Key_Escape, 9);
    EXPECT_FALSE(recorder->property("isRecording").toBool());
    EXPECT_EQ(bindingOf("Browser"), "none");
    EXPECT_EQ(find(recorder, "shortcutRecorderText")->property("text").toString(), "Add shortcut");
}

TEST_F(AppsPageViewTest, AConflictIsMarkedAndRemoveTakesTheShortcutAway) {
    loadAt(SettingsSection::apps);
    click(recorderOf("Browser"));
    pressKey(Qt::Key_B, 56, Qt::NoModifier, "b");
    click(recorderOf("Mail"));
    pressKey(Qt::Key_B, 56, Qt::NoModifier, "b");
    ASSERT_EQ(bindingOf("Mail"), "B/base");

    EXPECT_EQ(statusOf("Browser"), "Shortcut conflict");
    EXPECT_EQ(statusOf("Mail"), "Shortcut conflict");
    EXPECT_TRUE(recorderOf("Mail")->property("isConflicting").toBool());
    EXPECT_EQ(appsModel->filterTitles().at(2), "Conflicts (2)");

    calls.clear();
    auto* remove = find(recorderOf("Mail"), QStringLiteral("shortcutRecorderRemoveButton"));
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isVisible());
    click(remove);
    EXPECT_EQ(bindingOf("Mail"), "none");
    EXPECT_EQ(calls, (std::vector<std::string>{"clearPendingShortcutGroupSelection", "registerHotkeys"}));
    EXPECT_EQ(statusOf("Browser"), "");
    EXPECT_EQ(find(recorderOf("Mail"), "shortcutRecorderText")->property("text").toString(), "Add shortcut");
}

TEST_F(AppsPageViewTest, AnAppWithoutIdentifierKeepsARemovableShortcut) {
    makeStore();
    AppSettings settings = store->settings();
    AppBinding binding;
    binding.id = Uuid::random();
    binding.app.fallbackName = "Notes";
    binding.keyBinding = KeyBinding{45, "N"};
    settings.bindings = {binding};
    store->setSettings(settings);
    loadAt(SettingsSection::apps);

    auto* recorder = recorderOf("Notes");
    ASSERT_NE(recorder, nullptr);
    EXPECT_FALSE(recorder->property("canRecord").toBool());
    click(recorder);
    EXPECT_FALSE(recorder->property("isRecording").toBool()) << "no new key for an app without identifier";
    auto* remove = find(recorder, QStringLiteral("shortcutRecorderRemoveButton"));
    ASSERT_TRUE(remove && remove->isVisible());
    click(remove);
    EXPECT_TRUE(store->settings().bindings.empty());
}

TEST_F(AppsPageViewTest, ARowOpensTheDetailPaneAndBackReturnsToTheList) {
    loadAt(SettingsSection::apps);
    auto* mail = row("Mail");
    ASSERT_NE(mail, nullptr);
    // The row's empty middle, away from its recorder.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, mail->mapToScene(QPointF(mail->width() * 0.45, mail->height() / 2)).toPoint());
    settle();
    ASSERT_NE(item("appDetailPane"), nullptr);
    EXPECT_EQ(item("appsPageTitle")->property("text").toString(), "Mail");
    EXPECT_EQ(find(item("urlActionRow"), "entryPointValue")->property("text").toString(),
              "torvane-debug://app/focus?bundle-id=org.example.mail");
    EXPECT_FALSE(item("minimizedWindowsRow")->isEnabled());

    click(item("appDetailRecorder"));
    pressKey(Qt::Key_M, 58, Qt::NoModifier, "m");
    EXPECT_EQ(bindingOf("Mail"), "M/base");
    EXPECT_TRUE(item("minimizedWindowsRow")->isEnabled());

    click(item("appsBackButton"));
    EXPECT_EQ(item("appDetailPane"), nullptr);
    EXPECT_TRUE(item("appsList")->isVisible());
}

// The prompt of the empty search field reads at 4.5:1 or better against the field, in the light
// and the dark palette.
TEST_F(AppsPageViewTest, TheSearchPromptReadsWellInBothAppearances) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark) useDarkPalette();
        loadAt(SettingsSection::apps);
        auto* search = item("appsSearchField");
        ASSERT_NE(search, nullptr);
        EXPECT_GE(contrastOf(search), 4.5);
        view.reset();
    }
}

// The keyboard never stays on a control the page hid: Return on a row moves it into the app's
// screen, Back hands it to the row again, and Up and Down go from row to row. The filter above the
// rows keeps it while Left and Right change the rows under it.
TEST_F(AppsPageViewTest, TheFocusFollowsTheKeyboardIntoAnAppAndBack) {
    loadAt(SettingsSection::apps);
    ASSERT_TRUE(activate());
    const auto focusedName = [&] { return view->activeFocusItem() ? describe(view->activeFocusItem()) : std::string("nothing"); };

    auto* filter = item("listFilterPicker");
    ASSERT_TRUE(focusByTab(filter));
    for (const auto key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}) {
        QTest::keyClick(view.get(), key);
        settle();
        EXPECT_EQ(view->activeFocusItem(), filter) << "the focus went to " << focusedName();
    }
    EXPECT_EQ(appsModel->listFilter(), 0);

    ASSERT_TRUE(focusByTab(row("Browser")));
    QTest::keyClick(view.get(), Qt::Key_Down);
    settle();
    EXPECT_EQ(view->activeFocusItem(), row("Mail")) << "the focus went to " << focusedName();
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    ASSERT_EQ(appsModel->pathLength(), 1);
    auto* pane = item("appDetailPane");
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(view->activeFocusItem(), nullptr);
    EXPECT_TRUE(pane->isAncestorOf(view->activeFocusItem()) && view->activeFocusItem()->isVisible())
        << "the focus went to " << focusedName();
    EXPECT_EQ(view->activeFocusItem(), item("appDetailRecorder")) << "the screen's first control";

    ASSERT_TRUE(focusByTab(item("appsBackButton"), true));
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_EQ(appsModel->pathLength(), 0);
    EXPECT_EQ(view->activeFocusItem(), row("Mail")) << "the focus went to " << focusedName();
    EXPECT_TRUE(isInSight(row("Mail")));
}

}  // namespace
}  // namespace torvane::apps_page_view_tests

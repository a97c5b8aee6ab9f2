// The Finder's destination section on its detail pane: rows with a missing folder and a conflict,
// the editor sheet adding and deleting, and the sheet closing on a profile switch.

#include <gtest/gtest.h>

#include <filesystem>

#include "Features/AppShortcuts/Bindings/AppShortcutsListTestSupport.hpp"
#include "Features/Settings/Views/SettingsViewFixture.hpp"

namespace torvane::finder_destination_section_view_tests {
namespace {

using torvane::testing::binding;
using torvane::testing::identity;

// Drives the destinations editor partly through real clicks and keys and partly by calling the
// section model directly, then checks the model, the stored settings and the drawn items against
// each other. Each test gets its section from openFinder, which builds the store and page model
// only when they are absent, so anything a test wants in place must be seeded before that call.
// Folders are real directories under the fixture's directory, so availability follows the disk.
// settle comes between an input and checks on focus or drawn items.
class FinderDestinationSectionViewTest : public torvane::testing::SettingsViewFixture {
protected:
    void SetUp() override {
        SettingsViewFixture::SetUp();
        catalog.setInstalledApps({app("Finder", "com.apple.finder"), app("Mail", "org.example.mail")});
    }
    // Returns null when no row is named Finder or its detail has no destinations, so callers
    // assert on the result before using it.
    FinderDestinationSectionModel* openFinder() {
        // The desktop names the Finder its file manager, whose page has the destinations.
        if (!store) makeStore();
        if (!appsModel) {
            auto services = appsServices();
            // Must be set before the services are moved into the model below. The bundle
            // identifier matches the installed Finder from SetUp, which ties that app's page to
            // the file manager role.
            services.fileManagerIdentity = [] { return std::optional<AppIdentity>(AppIdentity{"com.apple.finder", std::nullopt, "Finder"}); };
            appsModel = std::make_unique<AppShortcutsPageModel>(std::move(services));
        }
        loadAt(SettingsSection::apps);
        for (int row = 0; row < appsModel->rowCount(); ++row) {
            if (appsModel->viewData().rows[static_cast<std::size_t>(row)].app.localizedName == "Finder") appsModel->openApp(row);
        }
        settle();
        return appsModel->detail() ? appsModel->detail()->finderDestinations() : nullptr;
    }
    // Creates the directory before returning its file URL, so a chosen folder exists until a test
    // removes it. The last path component matters: it becomes the suggested name, as "Projects"
    // does.
    QString folderURL(const std::string& name) {
        std::filesystem::create_directories(directory.path() / name);
        return QUrl::fromLocalFile(QString::fromStdString((directory.path() / name).string())).toString();
    }
    // Searches from the window's content item because popups hang in the overlay beside the root
    // item, outside the page's own tree.
    QQuickItem* overlayItem(const char* name) { return find(view->contentItem(), QString::fromUtf8(name)); }
};

TEST_F(FinderDestinationSectionViewTest, AFolderIsAddedMarkedWhenMissingAndConflictingAndDeleted) {
    makeStore();
    // Seeded before openFinder, which keeps an existing store. This gives Mail the M key that the
    // new folder will later collide with.
    store->setSettingsThroughKeyPath(&AppSettings::bindings, {binding(5, identity("Mail", "org.example.mail"), "M")});
    auto* section = openFinder();
    ASSERT_NE(section, nullptr);
    ASSERT_NE(item("addFinderFolderRow"), nullptr);
    click(item("addFinderFolderRow"));
    ASSERT_TRUE(section->isEditing());
    EXPECT_EQ(section->editorTitle(), "Add Finder Folder");
    EXPECT_EQ(section->editorHeight(), 360);
    EXPECT_EQ(section->editorFolderPath(), "No folder selected");
    EXPECT_EQ(section->editorFolderButtonTitle(), QString::fromUtf8("Choose\u2026"));
    EXPECT_FALSE(section->canSave());

    section->chooseFolder(folderURL("Projects"));
    EXPECT_EQ(section->editorNamePlaceholder(), "Projects");
    EXPECT_EQ(section->editorFolderButtonTitle(), QString::fromUtf8("Change\u2026"));
    // The last argument picks the layer: 0 is the base layer, where Mail already holds M, so the
    // conflict shows before anything is saved.
    section->recordEditorShortcut(46, "M", 0);
    EXPECT_TRUE(section->editorIsConflicting()) << "Mail holds M on the base layer";
    shoot("settings-finder-editor");
    // Drops calls made by the setup, so the list checked below holds just what one save causes:
    // the pending group selection is cleared first, then the hotkeys are registered once.
    calls.clear();
    click(overlayItem("finderEditorSave"));
    EXPECT_FALSE(section->isEditing());
    EXPECT_EQ(calls, (std::vector<std::string>{"clearPendingShortcutGroupSelection", "registerHotkeys"}));
    ASSERT_EQ(section->destinations().size(), 1);
    // A copy of the row's values, which does not follow later changes; it has to be read again
    // after the folder and key go.
    auto row = section->destinations().front().toMap();
    EXPECT_EQ(row.value("name").toString(), "Projects");
    EXPECT_TRUE(row.value("isAvailable").toBool());
    EXPECT_TRUE(row.value("isConflicting").toBool());

    // This removes a directory only when it is empty, which holds here because nothing was put in
    // it. The stored destination stays, now pointing at a missing path.
    std::filesystem::remove(directory.path() / "Projects");
    section->clearKey(0);
    row = section->destinations().front().toMap();
    EXPECT_FALSE(row.value("isAvailable").toBool()) << "the folder is gone";
    EXPECT_FALSE(row.value("isConflicting").toBool());
    settle();
    EXPECT_EQ(find(item("finderDestinationRow_Projects"), "finderDestinationIcon")->property("name").toString(),
              "externaldrive.badge.exclamationmark");
    shoot("settings-finder-section");

    section->beginEdit(0);
    // Editing an existing destination makes the sheet 420 tall, against 360 when adding one.
    EXPECT_EQ(section->editorHeight(), 420);
    EXPECT_EQ(section->deleteConfirmationTitle(), "Delete Projects?");
    // Acts on the destination opened by beginEdit(0), and calls the model directly, so the
    // confirmation itself is not clicked through.
    section->deleteDestination();
    EXPECT_TRUE(store->settings().destinationBindings.empty());
}

// A sheet opened in one profile used to save into whichever profile was active when Save was pressed.
TEST_F(FinderDestinationSectionViewTest, AProfileSwitchClosesTheSheetWithoutSaving) {
    auto* section = openFinder();
    ASSERT_NE(section, nullptr);
    section->beginAdd();
    section->chooseFolder(folderURL("Work"));
    // The copy is made while nothing is saved, so it starts without destinations and a stray write
    // after the switch would show in the final check.
    const auto copy = store->profiles().duplicateProfile(store->activeProfileID());
    ASSERT_TRUE(copy && store->profiles().activateProfile(*copy));
    EXPECT_FALSE(section->isEditing());
    // Saving after the sheet has closed must do nothing, even though a folder had been chosen
    // before the switch.
    section->save();
    EXPECT_TRUE(store->settings().destinationBindings.empty());
}

// The editor opened from "Add Folder…" with the keyboard is a dialog named after its title, as
// tall as what it holds (no empty band above its buttons), and Escape gives the focus back to
// the row that opened it; Return in its name field saves once there is a folder.
TEST_F(FinderDestinationSectionViewTest, TheEditorIsANamedDialogThatFitsItsContentAndGivesTheFocusBack) {
    auto* section = openFinder();
    ASSERT_NE(section, nullptr);
    // Key events and focus checks depend on the window being active, so this comes before the
    // first Tab.
    ASSERT_TRUE(activate());
    auto* add = item("addFinderFolderRow");
    ASSERT_TRUE(focusByTab(add));
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    ASSERT_TRUE(section->isEditing());
    auto* sheet = popup(view->rootObject(), "finderDestinationEditor");
    ASSERT_NE(sheet, nullptr);
    // A popup reports opened only once its enter transition has finished; measuring earlier could
    // catch it at a passing size or position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
    EXPECT_EQ(dialogName(sheet), "Add Finder Folder");
    shoot("settings-finder-editor-keyboard");

    // The buttons sit close under the last section.
    auto* cancel = overlayItem("finderEditorCancel");
    auto* shortcut = overlayItem("finderEditorRecorder");
    ASSERT_TRUE(cancel && shortcut);
    // Distance from the recorder's bottom edge to the Cancel button's top edge, in scene
    // coordinates because the two items may have different parents. With the recorder ending at
    // 300 and the button starting at 340, the gap is 40 and passes.
    const double gap = cancel->mapToScene(QPointF(0, 0)).y() - shortcut->mapToScene(QPointF(0, shortcut->height())).y();
    EXPECT_LT(gap, 60) << "an empty band of " << gap << " above the buttons";
    auto* background = sheet->property("background").value<QQuickItem*>();
    // A small gap alone could also come from a sheet too short for its content, so the button's
    // whole rectangle must lie inside the drawn background too.
    const QRectF drawn = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
    EXPECT_TRUE(drawn.contains(cancel->mapRectToScene(QRectF(0, 0, cancel->width(), cancel->height()))))
        << "the buttons are cut off";

    QTest::keyClick(view.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(section->isEditing());
    EXPECT_EQ(view->activeFocusItem(), add);

    // Relies on Escape having returned the focus to the add row: Return goes to the focused item
    // and opens the editor a second time.
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    ASSERT_TRUE(section->isEditing());
    // Supplies the folder without a file dialog. It is needed before Return can save, since the
    // editor cannot save with no folder selected.
    section->chooseFolder(folderURL("Projects"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
    auto* name = overlayItem("finderEditorName");
    ASSERT_TRUE(focusByTab(name));
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(section->isEditing()) << "Return saves";
    ASSERT_EQ(store->settings().destinationBindings.size(), 1u);
}

}  // namespace
}  // namespace torvane::finder_destination_section_view_tests

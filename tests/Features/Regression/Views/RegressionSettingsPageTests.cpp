// The Regression page over a stand-in runner, drawn in the settings window: the page, a case's
// detail page and the report sheet.

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Features/Regression/Views/RegressionReportArchive.hpp"
#include "Features/Regression/Views/RegressionSettingsModel.hpp"
#include "Features/Regression/Views/RegressionSettingsTestSupport.hpp"
#include "Features/Settings/Views/SettingsViewFixture.hpp"
#include "Features/Shared/Views/SaveFileDialogProbe.hpp"
#include "OS/RecordingAccessibilityAnnouncer.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::regression_settings_page_tests {
namespace {

namespace fs = std::filesystem;
using namespace regression_settings_test_support;

class RegressionSettingsPageTest : public testing::SettingsViewFixture {
protected:
    // The catalog is in the harness before the model is made, and regressionModel is set before a
    // test calls loadAt. It gets a plain pointer; the model member stays the owner.
    void SetUp() override {
        SettingsViewFixture::SetUp();
        harness.loaded = sampleCatalog();
        model = std::make_unique<RegressionSettingsModel>(RegressionSettingsServices{
            .harness = &harness,
            .announcer = &announcer,
            .revealFile = [this](const fs::path& file) { revealed.push_back(file.filename().string()); },
            .commandLineToolName = "torvane-debug",
            .now = [] { return std::chrono::system_clock::now(); },
            .shortcutNaming = {},
        });
        regressionModel = model.get();
    }
    // The base class tears down first, while the model still exists, because the page reads from
    // it until the window is gone.
    void TearDown() override {
        SettingsViewFixture::TearDown();
        model.reset();
    }
    // A Qt Quick popup is a QObject but not an item, so it is returned as a QObject and read
    // through its properties.
    QObject* popupNamed(const char* name) { return popup(view->rootObject(), QString::fromUtf8(name)); }
    // Popups draw in the window's overlay, beside the page rather than under it.
    QQuickItem* inWindow(const char* name) const { return find(view->contentItem(), QString::fromUtf8(name)); }

    StandInHarness harness;
    os::RecordingAccessibilityAnnouncer announcer;
    std::vector<std::string> revealed;
    std::unique_ptr<RegressionSettingsModel> model;
};

TEST_F(RegressionSettingsPageTest, ThePageListsTheCatalogByCategoryAndEveryControlIsReachedByKeyboard) {
    loadAt(SettingsSection::regression);
    ASSERT_NE(item("regressionPage"), nullptr);
    EXPECT_NE(item("category-quick-layout"), nullptr);
    EXPECT_NE(item("caseLink-quick-layout-left-half"), nullptr);
    EXPECT_EQ(item("category-tidy-up"), nullptr) << "a category without cases is not listed";
    shoot("regression-page");
    // The stops found by the walk carry the names checked below; a control found by object name
    // alone could still be out of the keyboard's reach.
    const auto stops = walkEveryControl("regressionPage");
    EXPECT_NE(stopNamed(stops, "Run All Cases"), nullptr);
    EXPECT_NE(stopNamed(stops, "Quick Layout"), nullptr) << "a category's Run is named after the category";
    EXPECT_NE(stopNamed(stops, "Quick Layout places the focused window on the left half"), nullptr);
}

TEST_F(RegressionSettingsPageTest, ARunningHarnessTurnsRunIntoStopAndDisablesTheCategories) {
    loadAt(SettingsSection::regression);
    // The harness is switched to running directly, with no start through the model, which makes
    // this a run that began elsewhere.
    harness.running.set(true);
    harness.title.set("Quick Layout places the focused window on the left half");
    settle();
    ASSERT_NE(item("stopRegressionButton"), nullptr);
    EXPECT_FALSE(item("runCategoryButton")->isEnabled());
    shoot("regression-page-running");
    click(item("stopRegressionButton"));
    EXPECT_EQ(harness.stops, 1);
    // A run started elsewhere opens no sheet here.
    harness.finish(passedReport());
    settle();
    // The end of the run still reaches the page, which turns Stop back into Run All.
    EXPECT_NE(item("runAllButton"), nullptr);
    EXPECT_FALSE(popupNamed("regressionReportSheet")->property("visible").toBool());
}

TEST_F(RegressionSettingsPageTest, ARefusedStartShowsCouldNotStartRegression) {
    // The refusal stays in place for the whole test, so the second start further down is refused
    // as well.
    harness.refusal = RegressionStartFailure{"This Torvane build needs Accessibility permission before it can test windows.",
                                             "regression-permission-required"};
    loadAt(SettingsSection::regression);
    click(item("runAllButton"));
    auto* alert = popupNamed("regressionRunAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->property("visible").toBool());
    EXPECT_EQ(alert->property("title").toString(), "Could Not Start Regression");
    EXPECT_EQ(alert->property("message").toString(),
              "This Torvane build needs Accessibility permission before it can test windows.");
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(alert->property("visible").toBool());
    EXPECT_FALSE(model->showsRunError());
    EXPECT_EQ(view->activeFocusItem(), item("runAllButton")) << "the focus is back on the page";

    // By keyboard from a category's Run: the focus comes back to that button.
    auto* categoryRun = item("runCategoryButton");
    // The tab reason makes this count as keyboard focus, which Qt Quick Controls tell apart from
    // focus by mouse.
    categoryRun->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    ASSERT_TRUE(alert->property("visible").toBool());
    QTest::keyClick(view.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(alert->property("visible").toBool());
    // Run All had the focus after the first alert, so this also shows that the place to return to
    // is taken anew when the alert opens again.
    EXPECT_EQ(view->activeFocusItem(), categoryRun);
}

TEST_F(RegressionSettingsPageTest, ACaseDetailPageShowsItsSectionsAndRunsThatCaseAlone) {
    loadAt(SettingsSection::regression);
    click(item("caseLink-workspaces-move-to-display"));
    ASSERT_NE(item("regressionCaseDetail"), nullptr);
    EXPECT_NE(item("framePlacement"), nullptr);
    EXPECT_NE(item("highlightedDisplayTile"), nullptr);
    shoot("regression-case-detail");
    // The diagrams, scrolled into view.
    auto* form = item("regressionCaseDetail");
    // The form is a scroll view whose contentItem is the Flickable that moves; contentY is its
    // scroll position.
    auto* flickable = qobject_cast<QQuickItem*>(form->property("contentItem").value<QObject*>());
    ASSERT_NE(flickable, nullptr);
    flickable->setProperty("contentY", item("expectationsSection")->y() - 20);
    shoot("regression-case-detail-diagrams");
    flickable->setProperty("contentY", 0);
    walkEveryControl("regressionCaseDetail");
    click(item("showInFileManagerButton"));
    EXPECT_EQ(revealed, (std::vector<std::string>{"workspaces-move-to-display.tvreplay"}));
    click(item("runCaseButton"));
    ASSERT_EQ(harness.starts.size(), 1U);
    EXPECT_EQ(harness.starts[0], (std::vector<std::string>{"workspaces-move-to-display"}));
    // The button is disabled while the run it started goes on, so no second start can come from
    // it.
    EXPECT_FALSE(item("runCaseButton")->isEnabled());
    harness.finish(passedReport());
    settle();
    EXPECT_TRUE(popupNamed("regressionReportSheet")->property("visible").toBool());
    // The sheet is closed before Back is clicked, and its button is looked up in the window since
    // the page does not contain it.
    click(inWindow("reportDoneButton"));
    click(item("backButton"));
    EXPECT_NE(item("regressionList"), nullptr);
}

TEST_F(RegressionSettingsPageTest, AFinishedRunOpensTheReportSheetWhichReturnCloses) {
    loadAt(SettingsSection::regression);
    click(item("runCategoryButton"));
    ASSERT_EQ(harness.starts.size(), 1U);
    harness.finish(passedReport());
    settle();
    auto* sheet = popupNamed("regressionReportSheet");
    ASSERT_TRUE(sheet->property("visible").toBool());
    EXPECT_EQ(inWindow("reportHeadline")->property("text").toString(), "All cases passed");
    EXPECT_EQ(inWindow("reportDetail")->property("text").toString(), QString::fromUtf8("2 passed \u00b7 0 failed \u00b7 1 min, 5 sec"));
    shoot("regression-report-passed");
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(sheet->property("visible").toBool());
    EXPECT_FALSE(model->showsReport());

    click(item("runAllButton"));
    harness.finish(failedReport());
    settle();
    ASSERT_TRUE(sheet->property("visible").toBool());
    EXPECT_EQ(inWindow("reportHeadline")->property("text").toString(), "Regression needs attention");
    shoot("regression-report-failed");
    // There is one announcement for each finished run; opening and closing the sheet adds none.
    EXPECT_EQ(announcer.announcements().size(), 2U);
}

// The list's scroll position.
double scrollOf(QQuickItem* form) {
    return form->property("contentItem").value<QQuickItem*>()->property("contentY").toDouble();
}
// A property that holds no item converts to null, so form must be a scroll view whose contentItem
// is its Flickable.
QQuickItem* flickableOf(QQuickItem* form) { return form->property("contentItem").value<QQuickItem*>(); }

// A keyboard user who opens a case far down the list lands on its page, and Back brings them to
// the same link with the list as it was.
TEST_F(RegressionSettingsPageTest, OpeningACaseAndComingBackKeepsTheKeyboardsPlace) {
    loadAt(SettingsSection::regression, 480);
    auto* list = item("regressionList");
    auto* link = item("caseLink-workspaces-move-to-display");
    ASSERT_NE(link, nullptr);
    // Scrolled down so that the link shows, no further than the list goes.
    auto* flickable = flickableOf(list);
    // Measured against the moving content rather than the window, the link's top stays the same
    // however far the list is scrolled.
    const double linkTop = link->mapToItem(flickable->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
    // Flickable does not keep a contentY set from code within its bounds, so the limit is taken
    // here. With the link at 900, a content height of 1200 and a view height of 480, 800 is wanted
    // but 720 is the end, and the link then shows 180 below the top.
    flickable->setProperty("contentY",
                           std::min(linkTop - 100, flickable->property("contentHeight").toDouble() - flickable->height()));
    settle();
    const double scrolled = scrollOf(list);
    // At zero, the comparison at the end would pass even if Back reset the list.
    ASSERT_GT(scrolled, 0) << "the link lies below the first screen";
    link->forceActiveFocus(Qt::TabFocusReason);
    settle();
    shoot("regression-page-lower-link-focused");
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    ASSERT_NE(item("regressionCaseDetail"), nullptr);
    EXPECT_EQ(view->activeFocusItem(), item("backButton")) << "the opened page has the focus";

    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    EXPECT_EQ(item("regressionCaseDetail"), nullptr);
    // The link and the list are looked up again, as the page may have been built anew while the
    // detail was open; the earlier pointers are not used after Back.
    EXPECT_EQ(view->activeFocusItem(), item("caseLink-workspaces-move-to-display")) << "Back returns to the link";
    EXPECT_DOUBLE_EQ(scrollOf(item("regressionList")), scrolled) << "Back keeps the list's place";
}

// A report of many cases: results take the focus in turn and are scrolled into view, Page Down,
// End and Home scroll them, and a long title wraps within its row.
TEST_F(RegressionSettingsPageTest, TheReportIsReadByKeyboardDownToTheLastFailure) {
    loadAt(SettingsSection::regression);
    click(item("runAllButton"));
    // The total of 14 matches the results added below: 12 short ones, one with a long title and
    // one failure.
    TorvaneRegressionReportPayload report{.id = "5EEDF00D-0000-4000-8000-000000000003",
                                          .outcome = TorvaneRegressionOutcome::failed,
                                          .totalCaseCount = 14,
                                          .results = {}};
    for (int index = 1; index <= 12; ++index) {
        report.results.push_back({.caseID = "case-" + std::to_string(index), .passed = true,
                                  .message = "Window state matched 3 declarative assertions.",
                                  .durationMilliseconds = 1200, .evidence = std::nullopt});
    }
    const std::string longTitle =
        "a-case-whose-identifier-runs-on-and-on-because-it-names-every-window-every-app-and-every-key-it-presses-"
        "while-quick-layout-holds-the-right-half-of-the-second-display-for-a-temporary-shortcut";
    report.results.push_back({.caseID = longTitle, .passed = true, .message = "Window state matched 5 declarative assertions.",
                              .durationMilliseconds = 2400, .evidence = std::nullopt});
    // The failure goes last, so the focus has to pass the other results to reach it. Its case is
    // in the catalog, which gives it a readable title.
    report.results.push_back(failedReport().results[0]);
    harness.finish(report);
    settle();
    ASSERT_TRUE(popupNamed("regressionReportSheet")->property("visible").toBool());
    // The scrolling form that holds the results.
    QQuickItem* results = inWindow("reportResultsSection");
    while (results != nullptr && !results->inherits("QQuickScrollView")) results = results->parentItem();
    ASSERT_NE(results, nullptr);
    auto* flickable = flickableOf(results);
    const double last = flickable->property("contentHeight").toDouble() - flickable->height();
    ASSERT_GT(last, 0) << "the results are longer than the sheet";

    // The order matters, as each key starts where the one before stopped: Page Up needs the end to
    // scroll up from, and Home a place below the top. End may be off by less than 1, while Home
    // must land on exactly 0.
    const struct {
        Qt::Key key;
        std::function<bool(double)> holds;
        const char* what;
    } keys[] = {
        {Qt::Key_PageDown, [](double y) { return y > 0; }, "Page Down scrolls down"},
        {Qt::Key_End, [last](double y) { return std::abs(y - last) < 1; }, "End scrolls to the last result"},
        {Qt::Key_PageUp, [last](double y) { return y < last; }, "Page Up scrolls up"},
        {Qt::Key_Home, [](double y) { return y == 0; }, "Home scrolls to the top"},
    };
    for (const auto& row : keys) {
        QTest::keyClick(view.get(), row.key);
        settle();
        EXPECT_TRUE(row.holds(scrollOf(results))) << row.what << " (at " << scrollOf(results) << ")";
    }

    // Tab walks every result; each one focused is in view.
    auto* failure = inWindow("reportResult-quick-layout-left-half");
    ASSERT_NE(failure, nullptr);
    // The limit of 40 ends the loop if Tab goes round without reaching the failure, and the
    // assertion after it then reports that. The failure's own position is checked too, since the
    // condition is tested again only after the body.
    for (int press = 0; press < 40 && view->activeFocusItem() != failure; ++press) {
        QTest::keyClick(view.get(), Qt::Key_Tab);
        settle();
        auto* focused = view->activeFocusItem();
        if (focused == nullptr || !focused->objectName().startsWith("reportResult-")) continue;
        // The top is measured from the upper edge of the view, so 0 up to the view's height is the
        // visible range; the extra 1 below allows for rounding.
        const double top = focused->mapToItem(flickable, QPointF(0, 0)).y();
        EXPECT_GE(top, 0) << focused->objectName().toStdString() << " is above the view";
        EXPECT_LE(top + focused->height(), flickable->height() + 1) << focused->objectName().toStdString() << " is below the view";
    }
    ASSERT_EQ(view->activeFocusItem(), failure) << "the last result, a failure, is reached by Tab";
    auto* ring = find(failure, "focusRing");
    ASSERT_NE(ring, nullptr);
    // The ring is drawn around the row, so it has to be wider than the row itself.
    EXPECT_TRUE(ring->isVisible() && ring->width() > failure->width()) << "the focused result is ringed";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(failure)->text(QAccessible::Name).toStdString(),
              "Failed, Quick Layout places the focused window on the left half");
    shoot("regression-report-later-failure-focused");
    // Its message is followed straight by the judge's mismatches, without a gap between them.
    auto* message = find(failure, "resultMessage");
    auto* mismatch = find(failure, "resultMismatch");
    ASSERT_NE(message, nullptr);
    ASSERT_NE(mismatch, nullptr);
    // The lower edge of the message is taken from the upper edge of the mismatch, both in scene
    // coordinates: 300 and 303 would be a gap of 3, and 4 is the most allowed.
    EXPECT_LE(mismatch->mapToScene(QPointF(0, 0)).y() - message->mapToScene(QPointF(0, message->height())).y(), 4.0);

    // The long title wraps within its row and leaves the duration in it.
    auto* longRow = inWindow(("reportResult-" + longTitle).c_str());
    ASSERT_NE(longRow, nullptr);
    auto* title = find(longRow, "resultTitle");
    auto* duration = find(longRow, "resultDuration");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(duration, nullptr);
    EXPECT_GT(title->property("lineCount").toInt(), 1);
    // Scene coordinates are used for all three edges, because title and duration may have
    // different parents and their own x values could not be compared.
    const double rowRight = longRow->mapToScene(QPointF(longRow->width(), 0)).x();
    EXPECT_LE(title->mapToScene(QPointF(title->width(), 0)).x(), duration->mapToScene(QPointF(0, 0)).x());
    EXPECT_LE(duration->mapToScene(QPointF(duration->width(), 0)).x(), rowRight);
    // A duration squeezed to no width could pass both checks before this one.
    EXPECT_GT(duration->width(), 0);

    // Closed, the sheet gives the focus back to the page.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(view->activeFocusItem(), item("runAllButton"));
}

// Export Report asks where to save in the views' one save dialog: it opens in the Documents folder
// with the archive's name filled in, and the file chosen there is the archive.
TEST_F(RegressionSettingsPageTest, ExportReportProposesTheArchivesNameInTheDocumentsFolder) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The folder may be missing on a test machine, and the dialog needs one that exists to open
    // in.
    ASSERT_TRUE(QDir().mkpath(documents));
    loadAt(SettingsSection::regression);
    click(item("runAllButton"));
    harness.finish(passedReport());
    settle();
    ASSERT_TRUE(popupNamed("regressionReportSheet")->property("visible").toBool());
    click(inWindow("exportReportButton"));
    auto* saveDialog = testing::saveDialogNamed(view->rootObject(), QStringLiteral("regressionReportSaveDialog"));
    ASSERT_NE(saveDialog, nullptr);
    EXPECT_EQ(testing::shownSaveDialog(*saveDialog),
              (testing::ShownSaveDialog{QDir(documents).absolutePath(), "Torvane Regression C0FFEE12.json", "Export Report"}));

    const testing::TemporaryDirectory folder;
    testing::chooseInSaveDialog(*saveDialog, QString::fromStdString((folder.path() / "run").string()));
    settle();
    EXPECT_FALSE(model->showsExportError());
    std::ifstream written(folder.path() / "run.json", std::ios::binary);
    ASSERT_TRUE(written.good()) << "the suffix is added to a name without one";
    // The model here uses the real clock, so the date in the text changes from run to run; the
    // opening brace is enough to show that a JSON object was written.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}).front(), '{');
}

// The alert of a refused start and the report of a finished run are dialogs a screen reader
// names, and each gives the focus back to the button that started the run as it closes.
TEST_F(RegressionSettingsPageTest, TheAlertAndTheReportAreNamedDialogsThatGiveTheFocusBack) {
    struct Case {
        const char* sheet;
        const char* title;
        bool refused;
    };
    for (const auto& [sheetName, title, refused] : std::vector<Case>{
             {"regressionRunAlert", "Could Not Start Regression", true},
             {"regressionReportSheet", "Regression Report", false}}) {
        SCOPED_TRACE(sheetName);
        // One harness serves both rounds, so the refusal of the first has to be taken away for the
        // second, or its run would not start.
        if (refused) harness.refusal = RegressionStartFailure{"No permission.", "regression-permission-required"};
        else harness.refusal.reset();
        loadAt(SettingsSection::regression);
        ASSERT_TRUE(activate());
        auto* run = item("runAllButton");
        ASSERT_TRUE(focusByTab(run));
        QTest::keyClick(view.get(), Qt::Key_Space);
        settle();
        // A refused start leaves no run to finish; its alert is open already.
        if (!refused) harness.finish(passedReport());
        settle();
        auto* sheet = popupNamed(sheetName);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->property("visible").toBool());
        EXPECT_EQ(dialogName(sheet), title);
        QTest::keyClick(view.get(), Qt::Key_Return);
        settle();
        EXPECT_FALSE(sheet->property("visible").toBool());
        EXPECT_EQ(view->activeFocusItem(), run) << "the focus went to " << (view->activeFocusItem() ? describe(view->activeFocusItem()) : "nothing");
        // The window goes at the end of each round, so the next one loads a new page and finds its
        // own button, while the model and the harness carry on.
        view.reset();
    }
}

}  // namespace
}  // namespace torvane::regression_settings_page_tests

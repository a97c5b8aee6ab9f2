// The Regression page over a stand-in runner: its model without a window (with and without a
// runner), then the page, a case's detail page and the report sheet drawn in the settings window.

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

#include "Features/Regression/RegressionCatalog.hpp"
#include "Features/Regression/Views/RegressionReportArchive.hpp"
#include "Features/Regression/Views/RegressionSettingsModel.hpp"
#include "Features/Settings/Views/SettingsViewFixture.hpp"
#include "Features/Shared/Views/SaveFileDialogProbe.hpp"
#include "OS/RecordingAccessibilityAnnouncer.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::regression_settings_page_tests {
namespace {

namespace fs = std::filesystem;

const fs::path sampleFolder = fs::path(TORVANE_SOURCE_DIR) / "tests/Features/Regression/Scenarios";

// Runs nothing: it records the starts and stops, refuses when told to, and finishes a run when the
// test hands it a report.
class StandInHarness final : public RegressionHarness {
public:
    bool isRunning() const override { return running.value(); }
    std::optional<std::string> runningCaseTitle() const override { return title.value(); }
    std::vector<Subscription> observeRunState(std::function<void()> changed) override {
        std::vector<Subscription> subscriptions;
        subscriptions.push_back(running.subscribe([changed](bool) { changed(); }));
        subscriptions.push_back(title.subscribe([changed](const auto&) { changed(); }));
        return subscriptions;
    }
    const RegressionCatalog* catalog() const override { return loaded ? &*loaded : nullptr; }
    std::optional<RegressionStartFailure> start(std::vector<RegressionCase> cases, Completion done) override {
        std::vector<std::string> ids;
        for (const auto& entry : cases) ids.push_back(entry.id);
        starts.push_back(ids);
        if (refusal) return refusal;
        completion = std::move(done);
        running.set(true);
        return std::nullopt;
    }
    void stop() override { ++stops; }

    void finish(TorvaneRegressionReportPayload report) {
        running.set(false);
        title.set(std::nullopt);
        auto done = std::exchange(completion, nullptr);
        if (done) done(std::move(report));
    }

    Observable<bool> running{false};
    Observable<std::optional<std::string>> title{};
    std::optional<RegressionCatalog> loaded;
    std::optional<RegressionStartFailure> refusal;
    std::vector<std::vector<std::string>> starts;
    Completion completion;
    int stops = 0;
};

// A case with something in every section: set-up and settings, steps, and expectations with a
// frame and a screen diagram.
RegressionCase richCase() {
    RegressionCase entry;
    entry.id = "workspaces-move-to-display";
    entry.title = "Workspace filling moves the window to the next display";
    entry.category = RegressionCategory::workspaces;
    entry.replayURL = sampleFolder / "workspaces-move-to-display.tvreplay";
    entry.replay.description = "Hyper and the right arrow place the focused window on the right half of the next display.";
    entry.replay.steps = {ShortcutReplayStep::down("hyper"), ShortcutReplayStep::press({"shift", "right"}),
                          ShortcutReplayStep::up("hyper"), ShortcutReplayStep::wait(300), ShortcutReplayStep::note("settles"),
                          ShortcutReplayStep::releaseAll()};
    entry.replaySource = "---\ncategory: workspaces\n---\nname Workspace filling moves the window to the next display\n"
                         "down hyper\npress shift+right\nup hyper\nwait 300\nnote settles\nrelease all\n";
    RegressionFixturePreparation safari;
    safari.application = FixtureIPCAppIdentity::safari;
    safari.focusedWindowID = "front";
    safari.activateApplication = true;
    RegressionFixtureWindowPreparation front;
    front.id = "front";
    RegressionFixtureWindowPreparation back;
    back.id = "back";
    back.minimized = true;
    back.visible = false;
    safari.windows = {front, back};
    entry.preparations = {safari};
    entry.settings.usesVimNavigationKeys = true;
    entry.settings.layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::focusNextWindow;
    RegressionApplicationExpectation expected;
    expected.application = FixtureIPCAppIdentity::safari;
    expected.active = true;
    RegressionWindowExpectation window;
    window.id = "front";
    window.key = true;
    window.minimized = false;
    window.frame = RegressionFrameExpectation::normalized({0.5, 0, 0.5, 1});
    window.screen = RegressionScreenExpectation::displayNumber(2);
    expected.windows = {window};
    entry.expectations.applications = {expected};
    entry.expectations.activationOrder = {FixtureIPCAppIdentity::safari};
    entry.expectations.preserveUnassertedWindows = true;
    return entry;
}

RegressionCatalog sampleCatalog() {
    auto cases = RegressionCatalog::loadDirectory(sampleFolder);
    cases.push_back(richCase());
    return RegressionCatalog{.cases = cases};
}

TorvaneRegressionReportPayload passedReport() {
    return {.id = "C0FFEE12-3456-4789-9ABC-DEF012345678",
            .outcome = TorvaneRegressionOutcome::passed,
            .totalCaseCount = 2,
            .results = {{.caseID = "app-switch-brings-safari-forward", .passed = true, .message = "All expectations held.",
                         .durationMilliseconds = 1840, .evidence = std::nullopt},
                        {.caseID = "quick-layout-left-half", .passed = true, .message = "All expectations held.",
                         .durationMilliseconds = 63250, .evidence = std::nullopt}}};
}

TorvaneRegressionReportPayload failedReport() {
    TorvaneRegressionEvidencePayload evidence;
    evidence.frameTolerance = 4;
    evidence.mismatches = {{.field = "messages/chat.frame", .expected = "x 0.0, width 720.0", .actual = "x 360.5, width 720.0"},
                           {.field = "events.activationOrder", .expected = "Blank Messages", .actual = "(none)"}};
    return {.id = "BADC0DE1-0000-4000-8000-000000000002",
            .outcome = TorvaneRegressionOutcome::failed,
            .totalCaseCount = 3,
            .results = {{.caseID = "quick-layout-left-half", .passed = false,
                         .message = "The replay finished, but 2 expectations did not hold.", .durationMilliseconds = 4210,
                         .evidence = evidence},
                        {.caseID = "app-switch-brings-safari-forward", .passed = true, .message = "All expectations held.",
                         .durationMilliseconds = 950, .evidence = std::nullopt},
                        {.caseID = "fixture-startup", .passed = false, .message = "Blank Calendar did not answer within 8 seconds.",
                         .durationMilliseconds = 8000, .evidence = std::nullopt}}};
}

QStringList categoryIDs(const RegressionSettingsModel& model) {
    QStringList ids;
    for (const auto& category : model.categories()) ids.push_back(category.toMap().value("id").toString());
    return ids;
}

class RegressionSettingsModelTest : public ::testing::Test {
protected:
    std::unique_ptr<RegressionSettingsModel> makeModel(RegressionHarness* with) {
        return std::make_unique<RegressionSettingsModel>(RegressionSettingsServices{
            .harness = with,
            .announcer = &announcer,
            .revealFile = [this](const fs::path& file) { revealed.push_back(file.filename().string()); },
            .commandLineToolName = "torvane-debug",
            .now = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1797391344)); },
            .shortcutNaming = {},
        });
    }

    StandInHarness harness;
    os::RecordingAccessibilityAnnouncer announcer;
    std::vector<std::string> revealed;
};

TEST_F(RegressionSettingsModelTest, WithoutAControllerThePageShowsTheMockedValuesAndDoesNothing) {
    auto model = makeModel(nullptr);
    EXPECT_FALSE(model->hasController());
    EXPECT_TRUE(model->categories().isEmpty());
    EXPECT_TRUE(model->cases(RegressionCategory::tidyUp).empty());

    auto tidy = richCase();
    tidy.id = "tidy";
    tidy.category = RegressionCategory::tidyUp;
    auto app = richCase();
    app.id = "app";
    app.category = RegressionCategory::appSwitching;
    QSignalSpy changed(model.get(), &RegressionSettingsModel::changed);
    model->setMockedCases({tidy, app});
    EXPECT_EQ(categoryIDs(*model), (QStringList{"app-switching", "tidy-up"}));
    model->setMockedIsRunning(true);
    model->setMockedIsRunning(true);  // an equal value notifies nobody
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(model->isRunning());
    EXPECT_EQ(model->summary().value("title").toString(), "Ready to run regression tests");
    model->setMockedRunningCaseTitle("Quick Layout left half");
    EXPECT_EQ(model->summary().value("title").toString(), QString::fromUtf8("Regression is running\u2026"));
    EXPECT_EQ(model->summary().value("subtitle").toString(), "Running: Quick Layout left half");

    model->runAll();
    model->runCategory("tidy-up");
    model->runCase("app");
    model->revealCase("app");
    model->stop();
    EXPECT_FALSE(model->showsRunError());
    EXPECT_FALSE(model->showsReport());
    EXPECT_TRUE(revealed.empty());
    EXPECT_TRUE(harness.starts.empty());
}

TEST_F(RegressionSettingsModelTest, WithAControllerThePageFollowsItAndRunsTheChosenCases) {
    harness.loaded = sampleCatalog();
    auto model = makeModel(&harness);
    model->setMockedCases({richCase()});
    model->setMockedIsRunning(true);
    EXPECT_EQ(categoryIDs(*model), (QStringList{"app-switching", "window-cycling", "quick-layout", "workspaces"}));
    EXPECT_FALSE(model->isRunning()) << "the controller's flag, not the mocked one";
    EXPECT_EQ(model->terminalLines().first(), "torvane-debug regression run [case-id]");

    QSignalSpy changed(model.get(), &RegressionSettingsModel::changed);
    model->runCategory("quick-layout");
    model->runCase("workspaces-move-to-display");
    model->runAll();
    ASSERT_EQ(harness.starts.size(), 3U);
    EXPECT_EQ(harness.starts[0], (std::vector<std::string>{"quick-layout-left-half"}));
    EXPECT_EQ(harness.starts[1], (std::vector<std::string>{"workspaces-move-to-display"}));
    EXPECT_EQ(harness.starts[2].size(), 4U);
    EXPECT_TRUE(model->isRunning());
    EXPECT_GE(changed.count(), 1);
    // Running with no title yet: the summary stays ready; a published title switches it.
    EXPECT_FALSE(model->summary().value("isRunning").toBool());
    harness.title.set("Quick Layout places the focused window on the left half");
    EXPECT_TRUE(model->summary().value("isRunning").toBool());
    model->stop();
    EXPECT_EQ(harness.stops, 1);

    model->revealCase("quick-layout-left-half");
    EXPECT_EQ(revealed, (std::vector<std::string>{"quick-layout-left-half.tvreplay"}));

    harness.finish(failedReport());
    ASSERT_TRUE(model->showsReport());
    EXPECT_EQ(model->report().value("headline").toString(), "Regression needs attention");
    EXPECT_EQ(model->report().value("caseCount").toString(), "3 of 3");
    EXPECT_EQ(model->report().value("duration").toString(), "13 sec");
    const auto results = model->report().value("results").toList();
    EXPECT_EQ(results[0].toMap().value("title").toString(), "Quick Layout places the focused window on the left half");
    EXPECT_EQ(results[2].toMap().value("title").toString(), "fixture-startup");
    EXPECT_EQ(results[0].toMap().value("mismatches").toList().size(), 2);
    EXPECT_EQ(announcer.announcements(),
              (std::vector<os::RecordingAccessibilityAnnouncer::Announcement>{{"Regression finished with 2 failure(s).", 50}}));
    model->dismissReport();
    EXPECT_FALSE(model->showsReport());
}

TEST_F(RegressionSettingsModelTest, ARefusedStartShowsItsMessageUntilTheAlertCloses) {
    harness.loaded = sampleCatalog();
    harness.refusal = RegressionStartFailure{"A regression run is already active.", "regression-busy"};
    auto model = makeModel(&harness);
    EXPECT_EQ(model->runErrorMessage(), "The regression could not be started.");
    model->runAll();
    ASSERT_TRUE(model->showsRunError());
    EXPECT_EQ(model->runErrorMessage(), "A regression run is already active.");
    model->dismissRunError();
    EXPECT_FALSE(model->showsRunError());
    harness.refusal = RegressionStartFailure{"Release all keys and mouse buttons, then try the regression again.",
                                             "regression-input-in-use"};
    model->runCase("quick-layout-left-half");
    EXPECT_EQ(model->runErrorMessage(), "Release all keys and mouse buttons, then try the regression again.");
    EXPECT_FALSE(model->showsReport());
    EXPECT_TRUE(announcer.announcements().empty());
}

TEST_F(RegressionSettingsModelTest, AControllerWithoutACatalogListsNothingAndRunsNothingByItself) {
    auto model = makeModel(&harness);
    model->setMockedCases({richCase()});
    EXPECT_TRUE(model->categories().isEmpty());
    EXPECT_TRUE(model->cases().empty());
    model->runAll();
    ASSERT_EQ(harness.starts.size(), 1U);
    EXPECT_TRUE(harness.starts[0].empty()) << "the controller's catalog check refuses it";
}

TEST_F(RegressionSettingsModelTest, TheOpenedCaseCarriesEverySectionsRows) {
    harness.loaded = sampleCatalog();
    auto model = makeModel(&harness);
    model->openCase("workspaces-move-to-display");
    const auto detail = model->detail();
    EXPECT_EQ(detail.value("title").toString(), "Workspace filling moves the window to the next display");
    EXPECT_EQ(detail.value("categoryTitle").toString(), "Workspaces");
    EXPECT_EQ(detail.value("categorySymbol").toString(), "rectangle.3.offgrid");
    const auto steps = detail.value("steps").toList();
    ASSERT_EQ(steps.size(), 6);
    EXPECT_EQ(steps[1].toMap().value("text").toString(), QString::fromUtf8("Press Shift + \u2192 for 120 ms"));
    EXPECT_EQ(steps[1].toMap().value("caption").toString(), "Step 2");
    EXPECT_FALSE(steps[4].toMap().value("isLast").toBool());
    EXPECT_TRUE(steps[5].toMap().value("isLast").toBool());
    const auto window = detail.value("preparations").toList()[0].toMap().value("windows").toList()[1].toMap();
    EXPECT_EQ(window.value("accessibleName").toString(), "back, Minimized, Hidden");
    EXPECT_TRUE(detail.value("showsSettings").toBool());
    EXPECT_EQ(detail.value("settingsRows").toList().size(), 2);
    const auto expected = detail.value("expectedWindows").toList()[0].toMap();
    const auto placement = expected.value("frame").toMap().value("placement").toMap();
    EXPECT_DOUBLE_EQ(placement.value("x").toDouble(), 44);
    EXPECT_DOUBLE_EQ(placement.value("width").toDouble(), 40);
    EXPECT_EQ(expected.value("screen").toMap().value("captionTitle").toString(), "Relative Display 2");

    model->openCase("no-such-case");
    EXPECT_TRUE(model->detail().isEmpty());
}

TEST_F(RegressionSettingsModelTest, SavingWritesTheArchiveBuiltAtExportWhereTheUserChose) {
    harness.loaded = sampleCatalog();
    auto model = makeModel(&harness);
    model->runAll();
    harness.finish(passedReport());
    EXPECT_EQ(announcer.announcements().back().text, "All 2 regression cases passed.");
    EXPECT_EQ(model->proposedFileName(), "Torvane Regression C0FFEE12.json");
    ASSERT_TRUE(model->exportReport());
    const testing::TemporaryDirectory folder;
    const auto target = folder.path() / "reports" / "run.json";
    model->saveReport(QUrl::fromLocalFile(QString::fromStdString(target.string())));
    EXPECT_FALSE(model->showsExportError());
    std::ifstream stream(target, std::ios::binary);
    std::stringstream written;
    written << stream.rdbuf();
    const auto expected = RegressionReportArchive::make(passedReport(), model->cases(),
                                                        std::chrono::system_clock::time_point(std::chrono::seconds(1797391344)));
    EXPECT_EQ(written.str(), expected.jsonData());

    // A folder where the file should be: the alert says why, and the folder stays.
    fs::create_directories(folder.path() / "taken.json");
    model->saveReport(QUrl::fromLocalFile(QString::fromStdString((folder.path() / "taken.json").string())));
    EXPECT_TRUE(model->showsExportError());
    EXPECT_TRUE(fs::is_directory(folder.path() / "taken.json"));
    model->dismissExportError();
    EXPECT_EQ(model->exportErrorMessage(), "The report could not be written.");
}

TEST_F(RegressionSettingsModelTest, AReportThatCannotBeEncodedShowsCouldNotExportReport) {
    harness.loaded = sampleCatalog();
    auto model = makeModel(&harness);
    model->runAll();
    auto report = failedReport();
    report.results[0].evidence->frameTolerance = std::numeric_limits<double>::infinity();
    harness.finish(report);
    EXPECT_FALSE(model->exportReport());
    EXPECT_TRUE(model->showsExportError());
    EXPECT_NE(model->exportErrorMessage(), "The report could not be written.");
    const testing::TemporaryDirectory folder;
    model->saveReport(QUrl::fromLocalFile(QString::fromStdString((folder.path() / "run.json").string())));
    EXPECT_FALSE(fs::exists(folder.path() / "run.json")) << "nothing is written";
}

class RegressionSettingsPageTest : public testing::SettingsViewFixture {
protected:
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
    void TearDown() override {
        SettingsViewFixture::TearDown();
        model.reset();
    }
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
    const auto stops = walkEveryControl("regressionPage");
    EXPECT_NE(stopNamed(stops, "Run All Cases"), nullptr);
    EXPECT_NE(stopNamed(stops, "Quick Layout"), nullptr) << "a category's Run is named after the category";
    EXPECT_NE(stopNamed(stops, "Quick Layout places the focused window on the left half"), nullptr);
}

TEST_F(RegressionSettingsPageTest, ARunningHarnessTurnsRunIntoStopAndDisablesTheCategories) {
    loadAt(SettingsSection::regression);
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
    EXPECT_NE(item("runAllButton"), nullptr);
    EXPECT_FALSE(popupNamed("regressionReportSheet")->property("visible").toBool());
}

TEST_F(RegressionSettingsPageTest, ARefusedStartShowsCouldNotStartRegression) {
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
    categoryRun->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    ASSERT_TRUE(alert->property("visible").toBool());
    QTest::keyClick(view.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(alert->property("visible").toBool());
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
    EXPECT_FALSE(item("runCaseButton")->isEnabled());
    harness.finish(passedReport());
    settle();
    EXPECT_TRUE(popupNamed("regressionReportSheet")->property("visible").toBool());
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
    EXPECT_EQ(announcer.announcements().size(), 2U);
}

// The list's scroll position.
double scrollOf(QQuickItem* form) {
    return form->property("contentItem").value<QQuickItem*>()->property("contentY").toDouble();
}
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
    const double linkTop = link->mapToItem(flickable->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
    flickable->setProperty("contentY",
                           std::min(linkTop - 100, flickable->property("contentHeight").toDouble() - flickable->height()));
    settle();
    const double scrolled = scrollOf(list);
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
    EXPECT_EQ(view->activeFocusItem(), item("caseLink-workspaces-move-to-display")) << "Back returns to the link";
    EXPECT_DOUBLE_EQ(scrollOf(item("regressionList")), scrolled) << "Back keeps the list's place";
}

// A report of many cases: results take the focus in turn and are scrolled into view, Page Down,
// End and Home scroll them, and a long title wraps within its row.
TEST_F(RegressionSettingsPageTest, TheReportIsReadByKeyboardDownToTheLastFailure) {
    loadAt(SettingsSection::regression);
    click(item("runAllButton"));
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
    for (int press = 0; press < 40 && view->activeFocusItem() != failure; ++press) {
        QTest::keyClick(view.get(), Qt::Key_Tab);
        settle();
        auto* focused = view->activeFocusItem();
        if (focused == nullptr || !focused->objectName().startsWith("reportResult-")) continue;
        const double top = focused->mapToItem(flickable, QPointF(0, 0)).y();
        EXPECT_GE(top, 0) << focused->objectName().toStdString() << " is above the view";
        EXPECT_LE(top + focused->height(), flickable->height() + 1) << focused->objectName().toStdString() << " is below the view";
    }
    ASSERT_EQ(view->activeFocusItem(), failure) << "the last result, a failure, is reached by Tab";
    auto* ring = find(failure, "focusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible() && ring->width() > failure->width()) << "the focused result is ringed";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(failure)->text(QAccessible::Name).toStdString(),
              "Failed, Quick Layout places the focused window on the left half");
    shoot("regression-report-later-failure-focused");
    // Its message is followed straight by the judge's mismatches, without a gap between them.
    auto* message = find(failure, "resultMessage");
    auto* mismatch = find(failure, "resultMismatch");
    ASSERT_NE(message, nullptr);
    ASSERT_NE(mismatch, nullptr);
    EXPECT_LE(mismatch->mapToScene(QPointF(0, 0)).y() - message->mapToScene(QPointF(0, message->height())).y(), 4.0);

    // The long title wraps within its row and leaves the duration in it.
    auto* longRow = inWindow(("reportResult-" + longTitle).c_str());
    ASSERT_NE(longRow, nullptr);
    auto* title = find(longRow, "resultTitle");
    auto* duration = find(longRow, "resultDuration");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(duration, nullptr);
    EXPECT_GT(title->property("lineCount").toInt(), 1);
    const double rowRight = longRow->mapToScene(QPointF(longRow->width(), 0)).x();
    EXPECT_LE(title->mapToScene(QPointF(title->width(), 0)).x(), duration->mapToScene(QPointF(0, 0)).x());
    EXPECT_LE(duration->mapToScene(QPointF(duration->width(), 0)).x(), rowRight);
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
        if (refused) harness.refusal = RegressionStartFailure{"No permission.", "regression-permission-required"};
        else harness.refusal.reset();
        loadAt(SettingsSection::regression);
        ASSERT_TRUE(activate());
        auto* run = item("runAllButton");
        ASSERT_TRUE(focusByTab(run));
        QTest::keyClick(view.get(), Qt::Key_Space);
        settle();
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
        view.reset();
    }
}

}  // namespace
}  // namespace torvane::regression_settings_page_tests

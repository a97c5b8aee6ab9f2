// The Regression page's model without a window, with and without a runner.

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
#include "OS/RecordingAccessibilityAnnouncer.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::regression_settings_model_tests {
namespace {

namespace fs = std::filesystem;
using namespace regression_settings_test_support;

// Drives RegressionSettingsModel directly, without a page, and reads back what a page would show.
// Each test builds its own model over the fixture's harness, or over none; calls on the model show
// up in harness.starts and harness.stops, while harness.finish plays the end of a run and feeds a
// report back. The tests that export call runAll before finish, so that the report belongs to a
// run started through the model. The announcer and the revealed list record what would reach the
// user outside the window.
class RegressionSettingsModelTest : public ::testing::Test {
protected:
    // A null harness gives a page without a controller. The model is handed plain pointers to the
    // harness and the announcer and a callback that captures the fixture, so it must not outlive
    // the test; the tests keep it in a local variable. The clock stands still, which lets an
    // export be compared with an archive made separately.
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
    // The cases went in with tidy-up first and come out with app-switching first: the categories
    // have an order of their own, not that of the list.
    EXPECT_EQ(categoryIDs(*model), (QStringList{"app-switching", "tidy-up"}));
    model->setMockedIsRunning(true);
    model->setMockedIsRunning(true);  // an equal value notifies nobody
    // One notification is for the cases and one for the first change of the running flag.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(model->isRunning());
    // The flag alone does not change the summary; it needs the title of the running case too.
    EXPECT_EQ(model->summary().value("title").toString(), "Ready to run regression tests");
    model->setMockedRunningCaseTitle("Quick Layout left half");
    EXPECT_EQ(model->summary().value("title").toString(), QString::fromUtf8("Regression is running\u2026"));
    EXPECT_EQ(model->summary().value("subtitle").toString(), "Running: Quick Layout left half");

    // The ids are listed ones, so it is the missing controller that makes these calls do nothing.
    // They raise no alert either.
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
    // Mocked values give way to a controller: neither this case nor the running flag shows up
    // below.
    model->setMockedCases({richCase()});
    model->setMockedIsRunning(true);
    EXPECT_EQ(categoryIDs(*model), (QStringList{"app-switching", "window-cycling", "quick-layout", "workspaces"}));
    EXPECT_FALSE(model->isRunning()) << "the controller's flag, not the mocked one";
    EXPECT_EQ(model->terminalLines().first(), "torvane-debug regression run [case-id]");

    QSignalSpy changed(model.get(), &RegressionSettingsModel::changed);
    model->runCategory("quick-layout");
    model->runCase("workspaces-move-to-display");
    model->runAll();
    // No run finishes between the three calls, and yet all three reach the harness: the model does
    // not hold back a start by itself.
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
    // A result carries only a case id. Its title is looked up in the catalog, and an id without a
    // case, such as fixture-startup, is shown as it is.
    EXPECT_EQ(results[0].toMap().value("title").toString(), "Quick Layout places the focused window on the left half");
    EXPECT_EQ(results[2].toMap().value("title").toString(), "fixture-startup");
    EXPECT_EQ(results[0].toMap().value("mismatches").toList().size(), 2);
    // Comparing the whole list also proves that the starts, the stop and the title change
    // announced nothing.
    EXPECT_EQ(announcer.announcements(),
              (std::vector<os::RecordingAccessibilityAnnouncer::Announcement>{{"Regression finished with 2 failure(s).", 50}}));
    model->dismissReport();
    EXPECT_FALSE(model->showsReport());
}

TEST_F(RegressionSettingsModelTest, ARefusedStartShowsItsMessageUntilTheAlertCloses) {
    harness.loaded = sampleCatalog();
    harness.refusal = RegressionStartFailure{"A regression run is already active.", "regression-busy"};
    auto model = makeModel(&harness);
    // Before any refusal the message is a general sentence, so the text is not empty even then.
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
    // A refused start is not a run: no report opens and nothing is announced.
    EXPECT_FALSE(model->showsReport());
    EXPECT_TRUE(announcer.announcements().empty());
}

TEST_F(RegressionSettingsModelTest, AControllerWithoutACatalogListsNothingAndRunsNothingByItself) {
    auto model = makeModel(&harness);
    // Mocked cases count only when there is no controller. Here there is one whose catalog is not
    // loaded, so the list stays empty.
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
    // Captions count from 1, so index 1 is Step 2.
    EXPECT_EQ(steps[1].toMap().value("caption").toString(), "Step 2");
    // Of the six steps only index 5 is the last; checking index 4 as well catches a flag that is
    // off by one.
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

    // An unknown id clears the detail; the case opened before does not stay on show.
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
    // exportReport builds and encodes the archive, and saveReport writes it to the chosen place.
    // The export has to come first: as the next test shows, saving after a failed one writes
    // nothing.
    ASSERT_TRUE(model->exportReport());
    const testing::TemporaryDirectory folder;
    // The reports folder does not exist yet, so a successful save shows that missing parent
    // folders are created.
    const auto target = folder.path() / "reports" / "run.json";
    model->saveReport(QUrl::fromLocalFile(QString::fromStdString(target.string())));
    EXPECT_FALSE(model->showsExportError());
    std::ifstream stream(target, std::ios::binary);
    std::stringstream written;
    written << stream.rdbuf();
    // The expected bytes can be made here because the model's clock stands at this same second and
    // the cases come from the model in its own order.
    const auto expected = RegressionReportArchive::make(passedReport(), model->cases(),
                                                        std::chrono::system_clock::time_point(std::chrono::seconds(1797391344)));
    EXPECT_EQ(written.str(), expected.jsonData());

    // A folder where the file should be: the alert says why, and the folder stays.
    fs::create_directories(folder.path() / "taken.json");
    model->saveReport(QUrl::fromLocalFile(QString::fromStdString((folder.path() / "taken.json").string())));
    EXPECT_TRUE(model->showsExportError());
    EXPECT_TRUE(fs::is_directory(folder.path() / "taken.json"));
    model->dismissExportError();
    // Once the alert is closed the message falls back to the general sentence, as runErrorMessage
    // does when nothing was refused.
    EXPECT_EQ(model->exportErrorMessage(), "The report could not be written.");
}

TEST_F(RegressionSettingsModelTest, AReportThatCannotBeEncodedShowsCouldNotExportReport) {
    harness.loaded = sampleCatalog();
    auto model = makeModel(&harness);
    model->runAll();
    auto report = failedReport();
    // finish accepts the report as it is; the infinity is first noticed at the export, where the
    // encoding refuses it. The first result must carry evidence for this line to be valid.
    report.results[0].evidence->frameTolerance = std::numeric_limits<double>::infinity();
    harness.finish(report);
    EXPECT_FALSE(model->exportReport());
    EXPECT_TRUE(model->showsExportError());
    // The general sentence is the fallback, so a different text shows that a more specific cause
    // reaches the user.
    EXPECT_NE(model->exportErrorMessage(), "The report could not be written.");
    const testing::TemporaryDirectory folder;
    model->saveReport(QUrl::fromLocalFile(QString::fromStdString((folder.path() / "run.json").string())));
    EXPECT_FALSE(fs::exists(folder.path() / "run.json")) << "nothing is written";
}

}  // namespace
}  // namespace torvane::regression_settings_model_tests

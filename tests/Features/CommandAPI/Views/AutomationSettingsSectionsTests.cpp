// The sections of the Automation page, each built on its own over a draft and the lists a preview
// would hand in: the recipe editor, the app picker, the entry points and the command-line tool.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariantMap>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Features/CommandAPI/Views/AutomationAppPickerModel.hpp"
#include "Features/CommandAPI/Views/AutomationEntryPointsModel.hpp"
#include "Features/CommandAPI/Views/AutomationSettingsInputs.hpp"
#include "Features/CommandAPI/Views/CommandLineInstallModel.hpp"
#include "Features/CommandAPI/Views/PlacementRecipeEditorModel.hpp"
#include "Features/Settings/Views/SettingsViewFixture.hpp"

namespace torvane::automation_settings_sections_tests {
namespace {

namespace fs = std::filesystem;
using Step = TorvaneWindowPlacementStep;

// The editor changes the fixture's own recipe and runs the callback on each accepted change, so
// the tests read the outcome from recipe and edits. Members are initialised in the order they are
// declared, so recipe and edits must stay above editor, which takes both.
class PlacementRecipeEditorModelTest : public ::testing::Test {
protected:
    std::vector<Step> recipe{Step::left};
    int edits = 0;
    PlacementRecipeEditorModel editor{recipe, [this] { ++edits; }};
};

TEST_F(PlacementRecipeEditorModelTest, ListsEachStepWithItsMenuAndOnlyLaterStepsRemovable) {
    editor.addStep();
    // addStep appends Step::right, and this call turns it into Step::larger. Choice 4 is the first
    // entry after the four plain directions 0 to 3, so it exists in the menu of the second step
    // but not in that of the first.
    editor.chooseStep(1, 4);
    ASSERT_EQ(recipe, (std::vector<Step>{Step::left, Step::larger}));
    const auto steps = editor.steps();
    ASSERT_EQ(steps.size(), 2);
    const auto first = steps[0].toMap();
    EXPECT_EQ(first.value("rowTitle").toString(), "Step 1");
    EXPECT_EQ(first.value("choices").toStringList().size(), 4) << "the first step is a plain direction";
    EXPECT_EQ(first.value("selectedIndex").toInt(), 0);
    EXPECT_FALSE(first.value("canRemove").toBool());
    const auto second = steps[1].toMap();
    EXPECT_EQ(second.value("choices").toStringList().size(), 10);
    EXPECT_EQ(second.value("selectedIndex").toInt(), 4);
    // The step's title has to be the very text of the selected menu entry, so the two are compared
    // with each other and the wording can change freely.
    EXPECT_EQ(second.value("title").toString(), second.value("choices").toStringList().at(4));
    EXPECT_TRUE(second.value("canRemove").toBool());
    // One edit comes from addStep and one from chooseStep. Reading steps() adds none.
    EXPECT_EQ(edits, 2);
}

TEST_F(PlacementRecipeEditorModelTest, ChoicesOutsideTheMenusChangeNothing) {
    editor.addStep();
    // addStep has already counted one edit, so the count starts again from zero and the final
    // check sees just the refused calls.
    edits = 0;
    // With two steps the valid indexes are 0 and 1, so -1 and 2 miss the recipe. The first step's
    // menu ends at 3 and the second's at 9, so choice 4 is refused for step 0 although step 1
    // would take it, and 10 is refused for step 1.
    for (const auto& [index, choice] : std::vector<std::pair<int, int>>{{-1, 0}, {2, 0}, {0, -1}, {0, 4}, {1, 10}}) {
        editor.chooseStep(index, choice);
        EXPECT_EQ(recipe, (std::vector<Step>{Step::left, Step::right})) << index << ", " << choice;
    }
    editor.removeStep(-1);
    EXPECT_EQ(recipe.size(), 2u);
    EXPECT_EQ(edits, 0);
}

TEST_F(PlacementRecipeEditorModelTest, AddsUpToTheLimitAndNeverRemovesTheFirstStep) {
    while (editor.canAddStep()) editor.addStep();
    EXPECT_EQ(recipe.size(), placementRecipeEditor::maximumStepCount);
    // At the limit canAddStep() is false and addStep itself does nothing, so a caller that skips
    // the check cannot make the recipe too long.
    editor.addStep();
    EXPECT_EQ(recipe.size(), placementRecipeEditor::maximumStepCount);
    // The first step stays even when others follow it, so a recipe edited here cannot become
    // empty. Index 1 is the lowest that can be removed, and removing it makes room to add again.
    editor.removeStep(0);
    EXPECT_EQ(recipe.size(), placementRecipeEditor::maximumStepCount);
    editor.removeStep(1);
    EXPECT_EQ(recipe.size(), placementRecipeEditor::maximumStepCount - 1);
    EXPECT_TRUE(editor.canAddStep());
}

// The app picker and the entry points over the fixed lists a preview hands in.
class AutomationInputsTest : public testing::SettingsViewFixture {
protected:
    void SetUp() override {
        SettingsViewFixture::SetUp();
        makeStore();
    }

    // The override supplies fixed lists instead of what the services would gather. The apps are
    // given out of name order on purpose, and a scheme of nullopt stands for a build that
    // registers no URL scheme.
    AutomationSettingsInputs inputs(std::optional<std::string> scheme) {
        auto services = automationServices();
        services.sourceOverride = AutomationSettingsSource{
            .apps = {app("Terminal", "org.example.terminal"), app("Browser", "org.example.browser")},
            .destinations = {},
            .profiles = {},
            .scheme = std::move(scheme),
            .commandName = "torvane-debug"};
        return AutomationSettingsInputs(std::move(services));
    }

    AutomationActionDraft draft;
    int edits = 0;
};

TEST_F(AutomationInputsTest, ThePickerListsTheAppsByNameAndTakesOnlyAListedOne) {
    const auto fixed = inputs("torvane-debug");
    AutomationAppPickerModel picker(fixed, draft, [this] { ++edits; });
    const auto apps = picker.apps();
    ASSERT_EQ(apps.size(), 2);
    EXPECT_EQ(apps[0].toMap().value("name").toString(), "Browser");
    EXPECT_EQ(apps[1].toMap().value("bundleIdentifier").toString(), "org.example.terminal");
    EXPECT_FALSE(picker.isLoading()) << "a fixed list is never rescanned";
    EXPECT_EQ(picker.selectedAppName(), "");

    // An id that is not in the list leaves the draft without an app and reports no edit.
    picker.select(QStringLiteral("no.such.app"));
    EXPECT_FALSE(draft.app.has_value());
    EXPECT_EQ(edits, 0);

    // The id comes from the listed row itself, so the test makes no assumption about how ids are
    // formed.
    picker.select(apps[1].toMap().value("id").toString());
    ASSERT_TRUE(draft.app.has_value());
    EXPECT_EQ(picker.selectedAppName(), "Terminal");
    EXPECT_FALSE(picker.selectedAppIcon().isEmpty());
    EXPECT_EQ(edits, 1);

    picker.retry();
    // The whole list of recorded calls is compared, so this also shows that building the picker
    // and selecting an app asked for no refresh.
    EXPECT_EQ(calls, std::vector<std::string>{"refresh force"}) << "the retry asks for a forced rescan";
}

TEST_F(AutomationInputsTest, TheEntryPointsFollowTheDraftAndTheScheme) {
    const auto fixed = inputs("torvane-debug");
    // The model is built while the draft is still empty and is not rebuilt or told when the app is
    // set below, so it has to read the draft again on each query.
    AutomationEntryPointsModel entryPoints(draft, fixed);
    EXPECT_FALSE(entryPoints.isComplete()) << "Focus app without an app";
    EXPECT_EQ(entryPoints.urlText(), "");
    EXPECT_EQ(entryPoints.commandText(), "");

    draft.app = app("Terminal", "org.example.terminal");
    EXPECT_TRUE(entryPoints.isComplete());
    EXPECT_EQ(entryPoints.urlText(), "torvane-debug://app/focus?bundle-id=org.example.terminal");
    // The command puts the bundle identifier in single quotes, so a shell passes it on as one
    // literal argument. The URL carries the same identifier without quotes.
    EXPECT_EQ(entryPoints.commandText(), "torvane-debug focus --bundle-id 'org.example.terminal'");

    // The draft is complete by now, as the checks above prove, so the missing scheme alone
    // accounts for the false result.
    const auto withoutScheme = inputs(std::nullopt);
    AutomationEntryPointsModel noScheme(draft, withoutScheme);
    EXPECT_FALSE(noScheme.isComplete()) << "a build without a URL scheme offers neither";
}

// A program folder with the tool in "Helpers", and a home folder, both temporary.
class CommandLineInstallModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(program / "Helpers");
        std::ofstream(program / "Helpers" / "torvane-debug") << "#!/bin/sh\n";
        fs::permissions(program / "Helpers" / "torvane-debug", fs::perms::owner_all);
    }

    CommandLineInstallLocations locations() const {
        return CommandLineInstallLocations::forProgram("dev.brandvik.Torvane.debug", program, home);
    }

    // The two paths are built from directory, so it must be declared before them. It is then also
    // destroyed after them.
    torvane::testing::TemporaryDirectory directory;
    fs::path program = directory.path() / "program";
    fs::path home = directory.path() / "home";
};

TEST_F(CommandLineInstallModelTest, InstallsTheLinkAndSaysSo) {
    CommandLineInstallModel section(locations());
    EXPECT_EQ(section.buttonTitle(), "Install torvane-debug");
    EXPECT_TRUE(section.isButtonEnabled());
    EXPECT_EQ(section.message(), "");
    // The spy is attached after construction, so the single signal counted below belongs to
    // install().
    QSignalSpy changed(&section, &CommandLineInstallModel::changed);

    section.install();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(section.tone(), "success");
    EXPECT_FALSE(section.message().isEmpty());
    // Neither the home folder nor .local/bin existed before, so install() also has to create the
    // folders that lead to the link.
    EXPECT_TRUE(fs::is_symlink(home / ".local" / "bin" / "torvane-debug"));
}

TEST_F(CommandLineInstallModelTest, AFailedInstallShowsTheErrorAndTheStateAsItIs) {
    fs::create_directories(home);
    // A regular file named .local makes it impossible to create .local/bin beneath it, which
    // forces the install to fail without relying on permissions that root would ignore.
    std::ofstream(home / ".local") << "a file where a folder belongs";
    CommandLineInstallModel section(locations());
    // The title is taken before the attempt, so the comparison below holds whatever its wording
    // is.
    const auto before = section.title();

    section.install();
    EXPECT_FALSE(section.message().isEmpty());
    EXPECT_EQ(section.title(), before) << "the status is read again, not taken as installed";
    EXPECT_NE(section.tone(), "success");

    // A link made outside the page shows once the section reads the state again.
    fs::remove(home / ".local");
    fs::create_directories(home / ".local" / "bin");
    // The link points at the tool in the program folder, the same target that locations()
    // describes, so the section can recognise it as an installed tool.
    fs::create_symlink(program / "Helpers" / "torvane-debug", home / ".local" / "bin" / "torvane-debug");
    // This spy starts after the failed install, so the signal of that attempt is not counted and
    // the one expected here comes from refresh().
    QSignalSpy changed(&section, &CommandLineInstallModel::changed);
    section.refresh();
    EXPECT_EQ(changed.count(), 1);
    // No install succeeded in this test, so the tone must come from the link found on disk and not
    // from the outcome of the last attempt.
    EXPECT_EQ(section.tone(), "success");
}

}  // namespace
}  // namespace torvane::automation_settings_sections_tests

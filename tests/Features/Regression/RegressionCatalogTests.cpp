/*
 * Writes replay files into a temporary folder, loads it as a catalog, and checks either the
 * resulting cases or the error that ended the load. Each file is a YAML front matter followed by a
 * replay script, built from the two shared text pieces and varied where a test needs it. One bad
 * file fails the whole load, so the error tests go through a helper that turns the thrown error
 * into a value to inspect.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Features/Regression/RegressionCatalog.hpp"
#include "Features/Regression/RegressionCatalogError.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::regression_catalog_tests {
namespace {

// The result is valid by itself and ends after the closing --- line, so a script can be appended
// directly.
std::string frontmatter(const std::string& category = "tidy-up") {
    return "---\n"
           "category: " + category + "\n"
           "fixtures:\n  - application: safari\n    windows: [{id: a}]\n"
           "expect:\n  applications: [{application: safari, active: true}]\n  preserveUnassertedWindows: false\n"
           "---\n";
}
// The name line supplies the title and is not a step; the other two lines are the steps, hence the
// count of 2 below.
const std::string body = "name Tidy\npress \"hyper + t\"\nrelease all\n";

class RegressionCatalogTests : public ::testing::Test {
protected:
    // Binary mode keeps newlines as written on each platform, which the byte-for-byte replaySource
    // check needs. The temporary stream closes at the end of the statement, so the file is
    // complete before a load.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder_.path() / name, std::ios::binary) << text; }

    // If the load succeeds, the failure is recorded here and a placeholder error is returned so
    // the caller can finish. Exceptions of other types pass through and fail the test.
    RegressionCatalogError loadError() {
        try {
            RegressionCatalog::loadDirectory(folder_.path());
        } catch (const RegressionCatalogError& error) {
            return error;
        }
        ADD_FAILURE() << "the catalog loaded";
        return RegressionCatalogError::missingResourceDirectory();
    }

    testing::TemporaryDirectory folder_;
};

// Digits are ordered by value: case-2 comes before case-10, although a plain character comparison
// would put "1" ahead of "2". The extension matches in either letter case, and other files are
// skipped.
TEST_F(RegressionCatalogTests, CasesInFileNameOrder) {
    write("case-10.tvreplay", frontmatter() + body);
    write("case-2.tvreplay", frontmatter("app-switching") + body);
    write("upper.TVREPLAY", frontmatter() + body);
    write("readme.md", "not a case");
    const auto catalog = RegressionCatalog{RegressionCatalog::loadDirectory(folder_.path())};
    ASSERT_EQ(catalog.cases.size(), 3u);
    EXPECT_EQ(catalog.cases[0].id, "case-2");
    EXPECT_EQ(catalog.cases[1].id, "case-10");
    EXPECT_EQ(catalog.cases[2].id, "upper");
    const RegressionCase& first = catalog.cases[0];
    EXPECT_EQ(first.title, "Tidy");
    EXPECT_EQ(first.category, RegressionCategory::appSwitching);
    EXPECT_EQ(first.replayURL, folder_.path() / "case-2.tvreplay");
    EXPECT_EQ(first.replayFileName(), "case-2.tvreplay");
    EXPECT_EQ(first.replaySource, frontmatter("app-switching") + body);
    EXPECT_EQ(first.replay.steps.size(), 2u);
    EXPECT_EQ(first.preparations.at(0).application, FixtureIPCAppIdentity::safari);
    EXPECT_EQ(first.settings, RegressionSettingsOverrides::none());

    // The lookup returns a pointer into the catalog's own list, not a copy, and it is
    // case-sensitive.
    EXPECT_EQ(catalog.caseWithID("case-10"), &catalog.cases[1]);
    EXPECT_EQ(catalog.caseWithID("Case-10"), nullptr);
    EXPECT_EQ(catalog.casesIn(RegressionCategory::tidyUp).size(), 2u);
    EXPECT_TRUE(catalog.casesIn(RegressionCategory::workspaces).empty());
    // Categories without cases are left out, and each one appears once even though two cases share
    // tidy-up.
    EXPECT_EQ(catalog.categories(), (std::vector{RegressionCategory::appSwitching, RegressionCategory::tidyUp}));
    EXPECT_TRUE(RegressionCatalog{}.categories().empty());
}

struct FileRow {
    std::string name;
    std::string fileName;
    std::string text;
    std::string message;  // after "Regression scenario <file> is invalid: "; empty: only the kind is checked
};

TEST_F(RegressionCatalogTests, InvalidFilesFailTheWholeLoad) {
    const std::vector<FileRow> rows = {
        {"no frontmatter", "a.tvreplay", body, "Add YAML frontmatter between opening and closing --- lines."},
        {"frontmatter never closed", "a.tvreplay", "---\ncategory: tidy-up\n" + body,
         "Replay frontmatter must end with a second --- line."},
        {"frontmatter that does not decode", "a.tvreplay", "---\ncategory: tidy-up\n---\n" + body, ""},
        {"frontmatter error before a script error", "a.tvreplay", "---\ncategory: nope\n---\nbogus line\n", ""},
        {"a script line that fails", "a.tvreplay", frontmatter() + "name X\nbogus\n", "Line 2: Unknown command 'bogus'."},
        {"scenario problems joined by a space", "a.tvreplay", frontmatter() + "version 2\n", ""},
        {"a case rule", "a.tvreplay", frontmatter() + "name X\npress a\n", "The replay must end with 'release all'."},
        {"two extensions keep the first in the id", "a.b.tvreplay", frontmatter() + body,
         "The filename stem must use lowercase letters, numbers, and hyphens."},
    };
    for (const FileRow& row : rows) {
        // Clearing the folder keeps the previous row's broken file from causing this row's error.
        std::filesystem::remove_all(folder_.path());
        std::filesystem::create_directories(folder_.path());
        // A valid file that sorts first shows that a good case does not rescue the load.
        write("0-good.tvreplay", frontmatter() + body);
        write(row.fileName, row.text);
        const auto error = loadError();
        EXPECT_EQ(error.kind(), RegressionCatalogError::Kind::invalidScenario) << row.name << ": " << error.what();
        const std::string prefix = "Regression scenario " + row.fileName + " is invalid: ";
        EXPECT_TRUE(std::string(error.what()).starts_with(prefix)) << row.name << ": " << error.what();
        if (!row.message.empty()) {
            EXPECT_EQ(error.what(), prefix + row.message) << row.name;
        }
    }
}

// The two files differ only in the case of the extension, which is no part of the identifier, so
// both yield "same".
TEST_F(RegressionCatalogTests, DuplicateIdentifiers) {
    write("same.tvreplay", frontmatter() + body);
    write("same.TVREPLAY", frontmatter() + body);
    const auto error = loadError();
    EXPECT_EQ(error.kind(), RegressionCatalogError::Kind::duplicateCaseID);
    EXPECT_STREQ(error.what(), "Regression case ID same appears more than once.");
}

// Walks the three folder failures in turn: no resource directory at all, one without a Scenarios
// subfolder, and one whose subfolder is empty.
TEST_F(RegressionCatalogTests, FoldersAndResourceDirectory) {
    try {
        RegressionCatalog::load(std::nullopt);
        ADD_FAILURE();
    } catch (const RegressionCatalogError& error) {
        EXPECT_STREQ(error.what(), "The app does not have a resource directory for regression scenarios.");
    }
    try {
        RegressionCatalog::load(folder_.path());
        ADD_FAILURE();
    } catch (const RegressionCatalogError& error) {
        EXPECT_EQ(error.kind(), RegressionCatalogError::Kind::unreadableDirectory);
        EXPECT_EQ(error.what(), "Could not read regression scenarios in " + (folder_.path() / "Scenarios").string() +
                                    ": No such file or directory");
    }
    std::filesystem::create_directory(folder_.path() / "Scenarios");
    try {
        RegressionCatalog::load(folder_.path());
        ADD_FAILURE();
    } catch (const RegressionCatalogError& error) {
        EXPECT_EQ(error.what(), "No .tvreplay regression scenarios were found in " + (folder_.path() / "Scenarios").string() + ".");
    }
}

}  // namespace
}  // namespace torvane::regression_catalog_tests

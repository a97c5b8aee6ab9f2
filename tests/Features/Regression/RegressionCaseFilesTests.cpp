/*
 * Checks how regression case files are found in a folder and read, using real files in a temporary
 * folder made for each test. The helpers write files, reduce a listing to bare names so its order
 * can be compared, and turn an expected throw into a value whose kind and text can be checked.
 * Listing is tested for order, file type and folders that yield nothing; reading is tested at the
 * size limit and with bytes that are not valid text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "Features/Regression/RegressionCaseFiles.hpp"
#include "Features/Regression/RegressionCatalogError.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::regression_case_files_tests {
namespace {

// Binary mode keeps the byte count exact for the limit test, and the temporary stream closes at
// the end of the statement, so the file is complete before it is read.
void write(const std::filesystem::path& path, const std::string& text = "---\n---\n") {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> names(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::string> result;
    for (const auto& path : paths) result.push_back(path.filename().string());
    return result;
}

RegressionCatalogError listingError(const std::filesystem::path& folder) {
    try {
        listRegressionCaseFiles(folder);
    } catch (const RegressionCatalogError& error) {
        return error;
    }
    // `ADD_FAILURE` doesn't end the test, so an error still has to be returned for the caller to
    // go on with.
    ADD_FAILURE() << "listed " << folder;
    return RegressionCatalogError::missingResourceDirectory();
}

TEST(RegressionCaseFilesTests, NaturalOrderAndAnyLetterCase) {
    testing::TemporaryDirectory folder;
    // Plain byte order would put "case-10" before "case-2" and "B" before "a". The dot file and
    // the extension in capitals count as cases too.
    for (const char* name : {"case-10.tvreplay", "case-2.tvreplay", "B.TVREPLAY", "a.tvreplay", ".hidden.tvreplay",
                             "notes.json", "case.yaml"}) {
        write(folder.path() / name);
    }
    EXPECT_EQ(names(listRegressionCaseFiles(folder.path())),
              (std::vector<std::string>{".hidden.tvreplay", "a.tvreplay", "B.TVREPLAY", "case-2.tvreplay", "case-10.tvreplay"}));
}

TEST(RegressionCaseFilesTests, OnlyRegularFilesAreTaken) {
    testing::TemporaryDirectory folder;
    write(folder.path() / "real.tvreplay");
    // Opening a pipe that has no writer blocks, so taking this one for a case would hang whoever
    // reads it.
    ASSERT_EQ(::mkfifo((folder.path() / "x.tvreplay").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.path() / "folder.tvreplay");
    // A link counts as what it points to: the one to a regular file is listed, the dangling one is
    // skipped without an error.
    std::filesystem::create_symlink(folder.path() / "real.tvreplay", folder.path() / "link.tvreplay");
    std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "dangling.tvreplay");
    EXPECT_EQ(names(listRegressionCaseFiles(folder.path())), (std::vector<std::string>{"link.tvreplay", "real.tvreplay"}));
}

TEST(RegressionCaseFilesTests, FoldersWithoutCases) {
    testing::TemporaryDirectory folder;
    const auto empty = listingError(folder.path());
    EXPECT_EQ(empty.kind(), RegressionCatalogError::Kind::noScenarios);
    EXPECT_EQ(empty.what(), "No .tvreplay regression scenarios were found in " + folder.path().string() + ".");

    write(folder.path() / "case.json");
    write(folder.path() / "case.yaml");
    EXPECT_EQ(listingError(folder.path()).kind(), RegressionCatalogError::Kind::noScenarios);

    // A folder that doesn't exist is a different kind of error from one without cases, and its
    // text ends with the system's own reason.
    const auto missing = listingError(folder.path() / "Scenarios");
    EXPECT_EQ(missing.kind(), RegressionCatalogError::Kind::unreadableDirectory);
    EXPECT_EQ(missing.what(), "Could not read regression scenarios in " + (folder.path() / "Scenarios").string() +
                                  ": No such file or directory");
}

TEST(RegressionCaseFilesTests, ReadingWithinTheLimit) {
    testing::TemporaryDirectory folder;
    const auto file = folder.path() / "big.tvreplay";
    write(file, std::string(maximumRegressionCaseFileBytes, 'a'));
    EXPECT_EQ(readRegressionCaseFile(file).size(), maximumRegressionCaseFileBytes);
    // The limit itself is allowed; one byte more is refused.
    write(file, std::string(maximumRegressionCaseFileBytes + 1, 'a'));
    try {
        readRegressionCaseFile(file);
        ADD_FAILURE() << "read a file beyond the limit";
    } catch (const RegressionCatalogError& error) {
        EXPECT_EQ(error.kind(), RegressionCatalogError::Kind::invalidScenario);
        EXPECT_TRUE(std::string(error.what()).starts_with("Regression scenario big.tvreplay is invalid: ")) << error.what();
    }
    // The byte 0xff never occurs in UTF-8, and the file is far below the limit, so here the
    // contents cause the refusal.
    write(file, "name \xff\n");
    EXPECT_THROW(readRegressionCaseFile(file), RegressionCatalogError);
}

}  // namespace
}  // namespace torvane::regression_case_files_tests

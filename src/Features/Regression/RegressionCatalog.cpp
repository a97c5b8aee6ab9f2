/*
 * Turns a folder of case files into the catalog and answers lookups over it. `loadDirectory` hands
 * the listed files one by one to `parseCase`, which reads the text and lets `buildCase` split,
 * decode, parse and validate it. An exception from one file passes straight through
 * `loadDirectory`, so no partial list comes back. The lookups scan the cases in order and keep no
 * index.
 */
#include "Features/Regression/RegressionCatalog.hpp"

#include <set>
#include <string>

#include "Features/Regression/RegressionCaseFiles.hpp"
#include "Features/Regression/RegressionCatalogError.hpp"
#include "Features/ShortcutReplay/ShortcutReplayScriptParser.hpp"
#include "Foundation/CodecError.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {
namespace {

std::string joined(const std::vector<std::string>& texts) {
    std::string text;
    for (const std::string& item : texts) {
        if (!text.empty()) text += ' ';
        text += item;
    }
    return text;
}

RegressionCase buildCase(const std::filesystem::path& file, std::string text) {
    const std::string fileName = file.filename().string();
    const ReplayFrontmatterSplit split = splitReplayFrontmatter(text);
    if (!split.frontmatter) {
        throw RegressionCatalogError::invalidScenario(fileName, "Add YAML frontmatter between opening and closing --- lines.");
    }
    // The frontmatter is read before the script, so its error is the one reported.
    RegressionCaseMetadata metadata = RegressionCaseMetadata::decodeFrontmatter(*split.frontmatter);
    ShortcutReplayScenario replay = ShortcutReplayScriptParser::parse(split.body);
    if (const auto problems = replay.validationErrors(); !problems.empty()) {
        throw RegressionCatalogError::invalidScenario(fileName, joined(problems));
    }
    // Braced initialisers are evaluated left to right, so `replay.name` is copied into the title
    // before `replay` is moved. The text is moved only after the last use of `split`. A change to
    // the field order of `RegressionCase` has to keep both true.
    RegressionCase regressionCase{file.stem().string(),
                                  replay.name,
                                  metadata.category,
                                  file,
                                  std::move(replay),
                                  std::move(text),
                                  std::move(metadata.fixtures),
                                  std::move(metadata.settings),
                                  std::move(metadata.expectations)};
    // Runs on the finished case, as the rules look at the id and title as well as the decoded
    // records.
    regressionCase.validate();
    return regressionCase;
}

}  // namespace

RegressionCatalog RegressionCatalog::load(const std::optional<std::filesystem::path>& resourceDirectory) {
    if (!resourceDirectory) throw RegressionCatalogError::missingResourceDirectory();
    return RegressionCatalog{loadDirectory(*resourceDirectory / "Scenarios")};
}

std::vector<RegressionCase> RegressionCatalog::loadDirectory(const std::filesystem::path& folder) {
    std::vector<RegressionCase> cases;
    std::set<std::string, std::less<>> seen;
    for (const std::filesystem::path& file : listRegressionCaseFiles(folder)) {
        RegressionCase regressionCase = parseCase(file);
        // The id is the file's stem, so on a file system that tells letter case apart a.tvreplay
        // and a.TVREPLAY are both listed and collide here.
        if (!seen.insert(regressionCase.id).second) throw RegressionCatalogError::duplicateCaseID(regressionCase.id);
        cases.push_back(std::move(regressionCase));
    }
    return cases;
}

RegressionCase RegressionCatalog::parseCase(const std::filesystem::path& file) {
    const std::string fileName = file.filename().string();
    std::string text = readRegressionCaseFile(file);
    try {
        return buildCase(file, std::move(text));
    } catch (const RegressionCatalogError&) {
        // A catalog error already names the file. It is a `std::exception` too, so without this
        // earlier handler it would be wrapped again and the message would carry its "is invalid"
        // prefix twice.
        throw;
    } catch (const std::exception& error) {
        // The split's, the YAML reader's, the decoder's and the script parser's errors all say
        // what is wrong in a sentence of their own.
        throw RegressionCatalogError::invalidScenario(fileName, error.what());
    }
}

std::vector<RegressionCase> RegressionCatalog::casesIn(RegressionCategory category) const {
    std::vector<RegressionCase> result;
    for (const RegressionCase& regressionCase : cases) {
        if (regressionCase.category == category) result.push_back(regressionCase);
    }
    return result;
}

// The pointer refers into `cases`: it ends with the catalog and may dangle once the vector is
// changed. Null means that no case has the id.
const RegressionCase* RegressionCatalog::caseWithID(std::string_view id) const {
    for (const RegressionCase& regressionCase : cases) {
        if (regressionCase.id == id) return &regressionCase;
    }
    return nullptr;
}

std::vector<RegressionCategory> RegressionCatalog::categories() const {
    std::vector<RegressionCategory> result;
    // The outer loop sets the order and the `break` keeps a category with several cases from being
    // listed twice.
    for (const RegressionCategory category : allCases<RegressionCategory>()) {
        for (const RegressionCase& regressionCase : cases) {
            if (regressionCase.category == category) {
                result.push_back(category);
                break;
            }
        }
    }
    return result;
}

}  // namespace torvane

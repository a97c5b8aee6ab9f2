/*
 * Lists the case files of a folder and reads one of them as checked text. A folder that cannot be
 * listed, a file that cannot be read and bytes that are not UTF-8 leave here as
 * `RegressionCatalogError`.
 */
#include "Features/Regression/RegressionCaseFiles.hpp"

#include <algorithm>
#include <system_error>

#include "Features/Regression/RegressionCatalogError.hpp"
#include "Foundation/LocalizedComparison.hpp"
#include "Foundation/RegularFile.hpp"
#include "Foundation/Utf8.hpp"

namespace torvane {
namespace {

bool hasCaseExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return extension == ".tvreplay";
}

}  // namespace

std::vector<std::filesystem::path> listRegressionCaseFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) throw RegressionCatalogError::unreadableDirectory(folder, error.message());
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        if (hasCaseExtension(path) && !irregularFileProblem(path)) files.push_back(path);
    }
    // A failed increment sets the iterator to the end, so a listing cut short leaves the loop like
    // a finished one; only this check tells them apart.
    if (error) throw RegressionCatalogError::unreadableDirectory(folder, error.message());
    // Names that compare as equal keep the order in which the folder listed them.
    std::stable_sort(files.begin(), files.end(), [](const auto& left, const auto& right) {
        return localizedStandardCompare(left.filename().string(), right.filename().string()) < 0;
    });
    if (files.empty()) throw RegressionCatalogError::noScenarios(folder);
    return files;
}

std::string readRegressionCaseFile(const std::filesystem::path& file) {
    const std::string fileName = file.filename().string();
    std::string text;
    try {
        text = readFile(file, maximumRegressionCaseFileBytes);
    } catch (const FileReadError& error) {
        throw RegressionCatalogError::invalidScenario(fileName, error.what());
    }
    std::size_t badOffset = 0;
    if (!utf8::isValid(text, badOffset)) {
        throw RegressionCatalogError::invalidScenario(fileName, "The file is not UTF-8 text.");
    }
    return text;
}

}  // namespace torvane

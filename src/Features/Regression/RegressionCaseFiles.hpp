#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace torvane {

// The case files of a scenarios folder: the entries one level down whose extension is "tvreplay"
// in any letter case and that are regular files (or links to one), in the order a file browser
// shows names (letter case ignored, runs of digits by their value: case-2 before case-10).
// Anything else that stands there, a named pipe or a folder, is passed over: reading a pipe would
// stop the program. Throws `RegressionCatalogError`: `unreadableDirectory` when the folder cannot
// be listed, `noScenarios` when no case file is left.
std::vector<std::filesystem::path> listRegressionCaseFiles(const std::filesystem::path& folder);

// The largest case file read. Cases are a few kilobytes; this only keeps a stray huge file from
// being read whole.
inline constexpr std::size_t maximumRegressionCaseFileBytes = 1024 * 1024;

// The text of one case file. Throws `RegressionCatalogError::invalidScenario` naming the file when
// it cannot be read, is larger than the limit, or is not UTF-8.
std::string readRegressionCaseFile(const std::filesystem::path& file);

}  // namespace torvane

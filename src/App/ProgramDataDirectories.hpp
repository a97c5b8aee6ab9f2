#pragma once

#include <filesystem>
#include <vector>

namespace torvane {

// The data folders ("share") of what was built or installed with the program at `executable`:
// "<prefix>/share" of an installed program in "<prefix>/bin", and "<build>/share" of a program
// run from its build tree ("<build>/src/App"). Only those that hold an "applications" folder, the
// nearest first. The fixture apps' desktop entries are there, whatever the session's XDG folders.
std::vector<std::filesystem::path> programDataDirectories(const std::filesystem::path& executable);
// Those of the running program ("/proc/self/exe").
std::vector<std::filesystem::path> programDataDirectories();

}  // namespace torvane

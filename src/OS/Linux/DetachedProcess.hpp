#pragma once

#include "Foundation/Expected.hpp"
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// How to start a program that is not part of this one.
struct DetachedProcessRequest {
    // The program (a path, or a name looked up in "PATH") and its arguments, handed over as they
    // are: no shell ever sees them.
    std::vector<std::string> arguments;
    // Variables set (or replaced) in the environment this process passes on.
    std::map<std::string, std::string> environment{};
    // Where it starts; this process's working folder when absent or not a folder.
    std::optional<std::filesystem::path> workingDirectory{};
    // A descriptor of this process that becomes the program's standard input instead of
    // "/dev/null" (the read end of a pipe whose end of file tells the program this one ended).
    std::optional<int> standardInput{};
    // A descriptor of this process that becomes the program's standard output (the write end of a
    // pipe this one reads the program's answer from); its standard error then goes to "/dev/null".
    std::optional<int> standardOutput{};
};

// Starts a program in a session of its own, adopted by the system rather than this process, so it
// outlives the program and is never left for this process to reap. Standard input is "/dev/null";
// no descriptor of this process but standard output and error reaches it. Nothing of this process
// is copied for it: starting a program costs the same whatever this process's size. The pid of the started
// program once it runs, or the full sentence of why it could not be started (not found, not
// executable, ...).
std::expected<ProcessID, std::string> startDetachedProcess(const DetachedProcessRequest& request);

// Sets a variable in this process's environment for its own libraries only (how Qt draws, which
// style its controls take): the programs started from here get the variable as the user's
// environment had it, or not at all. Call it before other threads read the environment.
void setOwnEnvironmentVariable(const std::string& name, const std::string& value);

}  // namespace torvane::os

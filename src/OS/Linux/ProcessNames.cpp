/*
 * Boils raw /proc text down to a short list of distinct names, ordered by source: executable,
 * command line, then comm.
 */
#include "OS/Linux/ProcessNames.hpp"

#include <algorithm>

#include "Foundation/Utf8.hpp"

namespace torvane::os {

namespace {

std::string_view processPathFileName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<std::string> decodeProcessNames(std::string_view executableTarget, std::string_view commandLine,
                                            std::string_view command) {
    std::vector<std::string> names;
    const auto add = [&names](std::string_view name) {
        // The cut can split a multi-byte character, so the repair has to come after it.
        auto text = utf8::repaired(name.substr(0, maximumProcessNameBytes));
        if (!text.empty() && std::ranges::find(names, text) == names.end()) names.push_back(std::move(text));
    };
    add(processPathFileName(executableTarget));
    // NUL separates the arguments, and without one the whole text is taken. "/usr/bin/vim\0a.txt"
    // adds "vim".
    add(processPathFileName(commandLine.substr(0, commandLine.find('\0'))));
    while (!command.empty() && (command.back() == '\n' || command.back() == '\0')) command.remove_suffix(1);
    add(command);
    return names;
}

}  // namespace torvane::os

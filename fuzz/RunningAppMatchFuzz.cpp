// Desktop entries matched to running windows: entries as any package or user may install them, and
// the class, instance and executable names any X client or process may give itself. The app found
// is one of the entries, found by one of the rules, and its name is valid UTF-8 for every entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Utf8.hpp"
#include "FuzzSupport.hpp"
#include "OS/Linux/DesktopEntry.hpp"
#include "OS/Linux/XdgApplicationIndex.hpp"
#include "OS/Linux/ProcessNames.hpp"
#include "OS/X11/Decoding/X11TextDecoding.hpp"

namespace {

using torvane::fuzz::require;

std::string lowercased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool sameName(std::string_view left, std::string_view right) {
    return !left.empty() && lowercased(left) == lowercased(right);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return parts;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvane::os;
    // Sections separated by 0xFE: the window's WM_CLASS, the process's executable path, command line
    // and name, then desktop entries; a section's first line, up to a newline, is the entry's id.
    const auto sections = split(torvane::fuzz::textOf(data, size), '\xFE');
    if (sections.size() < 4) return 0;
    const auto windowClass = decodeWindowClass(sections[0]);
    const auto executables = decodeProcessNames(sections[1], sections[2], sections[3]);

    std::vector<XdgApplication> applications;
    for (std::size_t i = 4; i < sections.size() && applications.size() < 32; ++i) {
        const auto newline = sections[i].find('\n');
        const std::string id(sections[i].substr(0, std::min<std::size_t>(newline, 64)));
        auto keys = parseDesktopEntryGroup(newline == std::string_view::npos ? std::string_view() : sections[i].substr(newline + 1));
        auto app = applicationFromEntry(id, "/fuzz/applications", "/fuzz/applications/" + id + ".desktop",
                                        std::move(keys), "");
        if (!app) continue;
        std::size_t bad = 0;
        require(torvane::utf8::isValid(app->name, bad), "an app's name is valid UTF-8");
        require(!app->exec.empty(), "an app has a command");
        applications.push_back(std::move(*app));
    }

    const auto found =
        matchRunningApplication(applications, windowClass.instanceName, windowClass.className, executables);
    if (!found) return 0;
    require(std::find(applications.begin(), applications.end(), *found) != applications.end(),
            "the app found is one of the entries");
    const bool byClass = found->startupWMClass && (sameName(*found->startupWMClass, windowClass.className) ||
                                                   sameName(*found->startupWMClass, windowClass.instanceName));
    const auto dot = found->desktopID.find_last_of('.');
    const std::string lastPart = dot == std::string::npos ? found->desktopID : found->desktopID.substr(dot + 1);
    const bool byID = sameName(found->desktopID, windowClass.className) || sameName(found->desktopID, windowClass.instanceName) ||
                      sameName(lastPart, windowClass.className) || sameName(lastPart, windowClass.instanceName);
    const auto program = desktopEntryExecProgram(found->exec);
    const auto slash = program ? program->find_last_of('/') : std::string::npos;
    const std::string file = !program ? std::string() : slash == std::string::npos ? *program : program->substr(slash + 1);
    const bool byProgram = !found->startupWMClass && std::any_of(executables.begin(), executables.end(), [&](const std::string& name) {
        return sameName(file, name);
    });
    require(byClass || byID || byProgram, "the app is found by one of the rules");
    return 0;
}

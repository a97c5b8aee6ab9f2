// What /proc says of a process, as the process itself may have set it (its command line and name
// are its own to rewrite, its executable's path any bytes): the names the program matches and shows
// are valid UTF-8, not empty, bounded, and none repeats.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Foundation/Utf8.hpp"
#include "FuzzSupport.hpp"
#include "OS/Linux/ProcessNames.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using torvane::fuzz::require;
    // The executable's path, the command line and the name, separated by a byte 0xFF.
    std::string_view rest = torvane::fuzz::textOf(data, size);
    std::string_view parts[3];
    for (auto& part : parts) {
        const auto end = rest.find('\xFF');
        part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const auto names = torvane::os::decodeProcessNames(parts[0], parts[1], parts[2]);
    require(names.size() <= 3, "a process has at most three names");
    std::size_t bad = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        require(!names[i].empty(), "a name is not empty");
        require(torvane::utf8::isValid(names[i], bad), "a name is valid UTF-8");
        require(names[i].size() <= 3 * torvane::os::maximumProcessNameBytes, "a name is bounded");
        require(std::count(names.begin(), names.end(), names[i]) == 1, "no name repeats");
    }
    return 0;
}

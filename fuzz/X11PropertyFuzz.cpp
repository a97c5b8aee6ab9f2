// What other X clients write in the properties the program reads: texts in each encoding a
// property's type names (titles, WM_CLASS, roles), lists of 32-bit values (client lists, atoms),
// the desktop count and the current desktop, and a window's pid. Every text decodes to valid UTF-8
// of a bounded size, every list and count stays within its bound, the current desktop stays below
// the count, and a pid is taken only when positive and alive.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Utf8.hpp"
#include "FuzzSupport.hpp"
#include "OS/X11/Decoding/X11ServerCounts.hpp"
#include "OS/X11/Decoding/X11TextDecoding.hpp"

namespace {

using namespace torvane::os;
using torvane::fuzz::require;

bool isValidUtf8(std::string_view text) {
    std::size_t bad = 0;
    return torvane::utf8::isValid(text, bad);
}

// A decoded character takes at most three bytes per byte read (U+FFFD for a lone byte).
void requireDecodedText(const std::string& text, const char* property) {
    require(isValidUtf8(text), property);
    require(text.size() <= 3 * x11MaximumTextBytes, "a decoded text is bounded");
    require(text.find('\0') == std::string::npos, "a decoded text has no NUL");
}

std::optional<std::uint32_t> numberAt(std::string_view bytes, std::size_t offset) {
    if (bytes.size() < offset + 5 || (bytes[offset] & 1) == 0) return std::nullopt;
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset + 1, sizeof value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = torvane::fuzz::textOf(data, size);

    for (const auto encoding : {X11TextEncoding::latin1, X11TextEncoding::utf8, X11TextEncoding::compoundText}) {
        requireDecodedText(decodeX11Text(bytes, encoding), "every text decodes to valid UTF-8");
        if (const auto title = decodeWindowTitle(std::nullopt, bytes, encoding)) {
            requireDecodedText(*title, "a title is valid UTF-8");
        }
    }
    const auto title = decodeWindowTitle(bytes, bytes, X11TextEncoding::latin1);
    require(title.has_value(), "a window with a UTF-8 title has one");
    requireDecodedText(*title, "a UTF-8 title is valid UTF-8");
    if (const auto role = decodeTextProperty(bytes)) {
        requireDecodedText(*role, "a role is valid UTF-8");
        require(!role->empty(), "an empty role is none");
    }
    const auto windowClass = decodeWindowClass(bytes);
    requireDecodedText(windowClass.instanceName, "an instance name is valid UTF-8");
    requireDecodedText(windowClass.className, "a class name is valid UTF-8");
    require(torvane::utf8::repaired(bytes) == bytes || !isValidUtf8(bytes), "valid UTF-8 is kept as it is");

    for (const std::uint8_t format : {8, 16, 32}) {
        for (const std::size_t maximum : {std::size_t{0}, std::size_t{3}, x11MaximumListedWindows}) {
            const auto values = decodeCardinals(format, bytes, maximum);
            require(values.size() <= maximum, "a list stays within its bound");
            require(format == 32 || values.empty(), "only 32-bit values are read as such");
            require(values.size() * 4 <= bytes.size(), "no value is read beyond the answer");
        }
    }

    const auto count = numberAt(bytes, 0);
    const auto current = numberAt(bytes, 5);
    const auto layout = decodeDesktopLayout(count, current);
    require(layout.count >= 1 && layout.count <= x11MaximumDesktops, "the desktop count is bounded");
    require(layout.current < layout.count, "the current desktop is one of them");
    if (count && *count >= 1 && *count <= x11MaximumDesktops) require(layout.count == *count, "a sound count is kept");

    // Processes with an even pid exist in this run's world.
    const auto exists = [](ProcessID pid) { return pid % 2 == 0; };
    const auto server = numberAt(bytes, 10);
    const auto claimed = numberAt(bytes, 15);
    const auto pid = chooseWindowProcess(server, claimed, exists);
    if (pid) {
        require(*pid > 0 && exists(*pid), "a window's pid is positive and alive");
        require(static_cast<std::uint32_t>(*pid) == server || static_cast<std::uint32_t>(*pid) == claimed,
                "a window's pid is one it was given");
        if (server && static_cast<std::int32_t>(*server) > 0 && exists(static_cast<ProcessID>(*server))) {
            require(static_cast<std::uint32_t>(*pid) == *server, "the server's record wins");
        }
    }
    return 0;
}

/*
 * Walks the bytes of a text once and cuts it into views, matching the UTF-8 bytes of the longer
 * break characters directly instead of decoding. The result is never empty: "a\n" gives "a" and
 * "", and an empty text gives one empty line.
 */
#include "Features/ShortcutReplay/ShortcutReplayScriptLines.hpp"

namespace torvane {

std::vector<std::string_view> replayScriptLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t pos = 0;
    // Ends the current line at `pos` and starts the next just past the break, which is `width`
    // bytes long.
    const auto breakAt = [&](std::size_t width) {
        lines.push_back(text.substr(start, pos - start));
        pos += width;
        start = pos;
    };
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r') {
            breakAt(1);
        } else if (byte == 0xC2 && pos + 1 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0x85) {
            breakAt(2);
        } else if (byte == 0xE2 && pos + 2 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[pos + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[pos + 2]) == 0xA9)) {
            breakAt(3);
        } else {
            ++pos;
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace torvane

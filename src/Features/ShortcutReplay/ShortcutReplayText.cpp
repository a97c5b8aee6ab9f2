/*
 * Builds the translated messages of the replay feature and folds names for comparison.
 * `replayText` translates the format first and fills it afterwards, so the lookup key is the
 * English text with its placeholders.
 */
#include "Features/ShortcutReplay/ShortcutReplayText.hpp"

#include "Foundation/Localization.hpp"
#include "Foundation/Text.hpp"

namespace torvane {

std::string replayText(std::string_view englishFormat, const std::vector<ShortcutReplayTextArgument>& arguments) {
    const std::string format = localized(englishFormat);
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t next = 0;
    std::size_t pos = 0;
    while (pos < format.size()) {
        const bool isNumber = format.compare(pos, 4, "%lld") == 0;
        const bool isText = !isNumber && format.compare(pos, 2, "%@") == 0;
        // Once the arguments run out, a placeholder is copied character by character like ordinary
        // text.
        if ((isNumber || isText) && next < arguments.size()) {
            const auto& argument = arguments[next++];
            if (const auto* number = std::get_if<std::int64_t>(&argument)) {
                out += std::to_string(*number);
            } else {
                // Goes straight to the output and is not scanned again, so a "%@" inside an
                // argument stays as written.
                out += std::get<std::string_view>(argument);
            }
            pos += isNumber ? 4 : 2;
            continue;
        }
        out += format[pos++];
    }
    return out;
}

std::string replayLowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string normalisedReplayName(std::string_view name) {
    std::string out;
    // Only the ends are trimmed; a space inside the name stays and keeps it distinct.
    for (char c : trimmed(name)) {
        if (c != '_' && c != '-') out += c;
    }
    return replayLowercased(out);
}

}  // namespace torvane

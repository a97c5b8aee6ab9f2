/*
 * Gives each kind of step a localised one-line description and cuts key combinations into tokens.
 * The description visits the variant with one lambda per alternative, so a new kind of step does
 * not compile until it has a text here.
 */
#include "Features/ShortcutReplay/ShortcutReplayStep.hpp"

#include "Features/ShortcutReplay/ShortcutReplayText.hpp"
#include "Foundation/Overloaded.hpp"
#include "Foundation/Text.hpp"

namespace torvane {

std::string ShortcutReplayStep::displayDescription() const {
    return std::visit(
        Overloaded{
            [](const Wait& wait) { return replayText("Wait %lld ms", {wait.milliseconds}); },
            [](const Down& down) { return replayText("Hold %@", {std::string_view(down.key)}); },
            [](const Up& up) { return replayText("Release %@", {std::string_view(up.key)}); },
            [](const Press& press) {
                std::string joined;
                for (const auto& key : press.keys) {
                    if (!joined.empty()) joined += '+';
                    joined += key;
                }
                return replayText("Press %@", {std::string_view(joined)});
            },
            [](const Note& note) { return replayText("Note: %@", {std::string_view(note.text)}); },
            [](const ReleaseAll&) { return replayText("Release all keys"); },
        },
        action);
}

std::vector<std::string> splitReplayKeyCombination(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    // `<=` admits `start == text.size()`, reached after a trailing "+" or with an empty text; the
    // piece is then empty and is dropped. "cmd + shift +" gives "cmd" and "shift". Since each "+"
    // separates, it can never be a token itself.
    while (start <= text.size()) {
        const std::size_t plus = text.find('+', start);
        const std::size_t end = plus == std::string_view::npos ? text.size() : plus;
        if (auto piece = trimmedNonEmpty(text.substr(start, end - start))) tokens.push_back(std::move(*piece));
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    return tokens;
}

}  // namespace torvane

// Replay files as users write them: a script behind an optional frontmatter, or a JSON scenario.
// Whatever the bytes, loading either gives a scenario or throws one of its own errors, and a
// scenario that loads can be validated and described.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Features/ShortcutReplay/ShortcutReplayScriptParser.hpp"
#include "Foundation/CodecError.hpp"
#include "FuzzSupport.hpp"

using torvane::fuzz::require;

namespace {

void check(const torvane::ShortcutReplayScenario& scenario) {
    const auto problems = scenario.validationErrors();
    require(problems.empty() || !problems.front().empty(), "every problem has a text");
    for (const auto& step : scenario.steps) require(!step.displayDescription().empty(), "every step describes itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = torvane::fuzz::textOf(data, size);
    for (const std::string_view extension : {"tvreplay", "json"}) {
        try {
            check(torvane::ShortcutReplayScenario::load(text, extension));
        } catch (const torvane::ShortcutReplayScriptParser::ParseError& error) {
            require(error.line() >= 1, "a parse error names a line");
            require(std::string_view(error.what()).starts_with("Line "), "a parse error reads Line n: ...");
        } catch (const torvane::ShortcutReplayScriptDocumentError&) {
        } catch (const torvane::ShortcutReplayScenarioDecodingError&) {
        } catch (const torvane::CodecError&) {
        }
    }
    return 0;
}

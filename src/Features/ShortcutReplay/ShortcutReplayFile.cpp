/*
 * Puts the outcome of checking a scenario into words and chooses the name to show for a file. The
 * step count or the joined problems are stored once, by the factory functions, and summary reads
 * them back.
 */
#include "Features/ShortcutReplay/ShortcutReplayFile.hpp"

#include "Features/ShortcutReplay/ShortcutReplayText.hpp"

namespace torvane {

std::string ShortcutReplayFileValidation::summary() const {
    if (const auto* valid = std::get_if<Valid>(&outcome)) return replayText("%lld steps", {valid->stepCount});
    return std::get<Invalid>(outcome).message;
}

ShortcutReplayFileValidation ShortcutReplayFileValidation::of(const ShortcutReplayScenario& scenario) {
    const auto problems = scenario.validationErrors();
    if (problems.empty()) return valid(static_cast<std::int64_t>(scenario.steps.size()));
    std::string joined;
    for (const auto& problem : problems) {
        // The space goes before each problem but the first, so "A." and "B." become "A. B." with
        // none at the end.
        if (!joined.empty()) joined += ' ';
        joined += problem;
    }
    return invalid(std::move(joined));
}

std::string ShortcutReplayFile::displayName() const {
    if (scenario) return scenario->name;
    return url.stem().string();
}

}  // namespace torvane

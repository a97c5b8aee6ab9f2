/*
 * Picks example shortcuts for running apps by giving each a different letter, taken from its name
 * where possible. `welcomeIntroShortcuts` removes the program's own app and hands the rest to
 * `makeWelcomeIntroShortcuts`, which asks for each name's candidate letters and takes the first
 * free one. Earlier apps choose first, so the order of the input decides who gets a contested
 * letter. `nextWelcomeIntroSelection` then steps through the result by app id.
 */
#include "Features/Onboarding/WelcomeIntroShortcuts.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <set>
#include <utility>

#include "Foundation/SearchFolding.hpp"

namespace torvane {

namespace {

bool isPlainLetter(char character) { return character >= 'A' && character <= 'Z'; }

std::vector<std::string> plainLetterWords(std::string_view appName) {
    // Folded (no accents, ordinary widths), then the ASCII letters upper-cased; every byte of
    // another character (or a letter of another script) separates words.
    std::string folded = foldedForSearch(appName);
    for (auto& character : folded) {
        if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
    }
    std::vector<std::string> words;
    std::string word;
    for (const char character : folded) {
        if (isPlainLetter(character)) {
            word.push_back(character);
        } else if (!word.empty()) {
            // `std::exchange` hands over the finished word and leaves an empty one for the next.
            // Empty words are never stored, which is what makes `word.front()` valid in the
            // caller.
            words.push_back(std::exchange(word, {}));
        }
    }
    // A name that ends in a letter has no separator to close its last word.
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

}  // namespace

std::vector<char> welcomeIntroLetterCandidates(std::string_view appName) {
    const auto words = plainLetterWords(appName);
    std::vector<char> candidates;
    const auto add = [&candidates](char letter) {
        if (std::ranges::find(candidates, letter) == candidates.end()) candidates.push_back(letter);
    };
    // Initials go in before the other letters: "Google Chrome" gives G C, then O L E from the
    // first word and H R M from the second. A name without plain letters gives no candidates.
    for (const auto& word : words) add(word.front());
    for (const auto& word : words) {
        for (const char letter : word) add(letter);
    }
    return candidates;
}

std::vector<WelcomeIntroShortcut> makeWelcomeIntroShortcuts(const std::vector<RunningAppSnapshot>& apps, std::size_t limit) {
    std::vector<WelcomeIntroShortcut> shortcuts;
    std::set<std::string> usedApps;
    // Indexed by the letter's distance from 'A', so only A to Z may be passed to `isFree`; the
    // candidates and the fallback loop both keep to that range.
    std::array<bool, 26> usedLetters{};
    const auto isFree = [&usedLetters](char letter) { return !usedLetters[static_cast<std::size_t>(letter - 'A')]; };
    for (const auto& app : apps) {
        if (shortcuts.size() >= limit) break;
        if (!usedApps.insert(app.id()).second) continue;
        std::optional<char> letter;
        for (const char candidate : welcomeIntroLetterCandidates(app.localizedName)) {
            if (isFree(candidate)) {
                letter = candidate;
                break;
            }
        }
        // Reached without a letter when the name has none or all of them are taken. The `!letter`
        // condition ends the loop at the first free one: if X belongs to an earlier app, a second
        // app named "X" gets A.
        for (char fallback = 'A'; !letter && fallback <= 'Z'; ++fallback) {
            if (isFree(fallback)) letter = fallback;
        }
        // Possible only with a limit above 26, since each example uses up one letter.
        if (!letter) continue;
        usedLetters[static_cast<std::size_t>(*letter - 'A')] = true;
        shortcuts.push_back(WelcomeIntroShortcut{app, *letter});
    }
    return shortcuts;
}

std::vector<WelcomeIntroShortcut> welcomeIntroShortcuts(const std::vector<RunningAppSnapshot>& runningApps) {
    std::vector<RunningAppSnapshot> shown;
    for (const auto& app : runningApps) {
        // Removed before the limit applies, so the program's own app takes no place in the row.
        // Apps without an identifier stay.
        if (app.bundleIdentifier && app.bundleIdentifier->starts_with(welcomeIntroOwnBundleIdentifierPrefix)) continue;
        shown.push_back(app);
    }
    return makeWelcomeIntroShortcuts(shown, welcomeIntroShortcutLimit);
}

std::optional<std::string> nextWelcomeIntroSelection(const std::vector<WelcomeIntroShortcut>& shortcuts,
                                                     const std::optional<std::string>& current) {
    if (shortcuts.empty()) return std::nullopt;
    // Without a `current` the predicate matches nothing, so the first example is returned below.
    const auto found = std::ranges::find_if(shortcuts, [&current](const auto& shortcut) { return current && shortcut.id() == *current; });
    if (found == shortcuts.end()) return shortcuts.front().id();
    const auto next = std::next(found);
    // A single example is its own successor.
    return (next == shortcuts.end() ? shortcuts.front() : *next).id();
}

}  // namespace torvane

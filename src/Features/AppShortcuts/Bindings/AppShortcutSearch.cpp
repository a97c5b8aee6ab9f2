/*
 * Scores installed apps against a typed query and puts apps in order. The constructor folds the
 * query and splits it into words; scoring folds an app's name the same way and runs a chain of
 * tests, returning at the first that holds, with edit distance as the last resort. Results are
 * ordered by score, then by name, then by an identifier.
 */
#include "Features/AppShortcuts/Bindings/AppShortcutSearch.hpp"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "Foundation/LocalizedComparison.hpp"
#include "Foundation/SearchFolding.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/UserPerceivedCharacters.hpp"

namespace torvane {
namespace {

bool isASCII(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The characters of a text: one per byte for ASCII (the words compared here hold no line breaks),
// else the user-perceived characters.
std::vector<std::string_view> charactersOf(std::string_view text) {
    if (!isASCII(text)) return userPerceivedCharacters(text);
    std::vector<std::string_view> characters;
    characters.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) characters.push_back(text.substr(index, 1));
    return characters;
}

// Has to count as charactersOf splits, because fuzzyDistance filters words by these lengths before
// editDistance works on the characters themselves.
std::size_t characterCount(std::string_view text) {
    return isASCII(text) ? text.size() : userPerceivedCharacterCount(text);
}

std::string joinedWords(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

// The key that orders apps of equal names: the bundle identifier, else the id.
std::string tieBreakKey(const InstalledAppSnapshot& app) {
    return canonicallyComposed(app.bundleIdentifier ? *app.bundleIdentifier : app.id());
}

}  // namespace

// The upper bound is typo, so a kind placed after it would be refused here until the bound is
// moved.
std::optional<AppShortcutSearch::Kind> AppShortcutSearch::kindFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue > static_cast<int>(Kind::typo)) return std::nullopt;
    return static_cast<Kind>(rawValue);
}

AppShortcutSearch::AppShortcutSearch(std::string_view query)
    : foldedQuery_(trimmed(foldedForSearch(trimmed(query)))) {
    // The folded query keeps its punctuation for the bundle identifier test, while the normalized
    // one holds only the words with single spaces. A query of punctuation alone can therefore
    // leave the second empty and the first not.
    queryWords_ = words(foldedQuery_);
    normalizedQuery_ = joinedWords(queryWords_);
}

std::vector<std::string> AppShortcutSearch::words(std::string_view text) {
    std::vector<std::string> list;
    for (const auto word : alphanumericWords(text)) list.emplace_back(word);
    return list;
}

std::optional<AppShortcutSearch::Score> AppShortcutSearch::score(const InstalledAppSnapshot& app) const {
    // An empty query gives every app the same score, which leaves the order of the results to the
    // names.
    if (foldedQuery_.empty()) return Score{Kind::exactName, 0};
    const std::vector<std::string> nameWords = words(foldedForSearch(app.localizedName));
    // Every string starts with the empty string, so without this guard a query that has no words
    // would match every name.
    if (!normalizedQuery_.empty()) {
        const std::string name = joinedWords(nameWords);
        if (name == normalizedQuery_) return Score{Kind::exactName, 0};
        if (name.starts_with(normalizedQuery_)) return Score{Kind::namePrefix, 0};
        // A query of several words cannot match here, since no single word holds a space: "studio
        // co" against "visual studio code" goes on to the substring test below.
        if (std::ranges::any_of(nameWords, [&](const std::string& word) { return word.starts_with(normalizedQuery_); })) {
            return Score{Kind::wordPrefix, 0};
        }
        if (name.find(normalizedQuery_) != std::string::npos) return Score{Kind::nameSubstring, 0};
    }
    if (app.bundleIdentifier && foldedForSearch(*app.bundleIdentifier).find(foldedQuery_) != std::string::npos) {
        return Score{Kind::bundleIdentifierSubstring, 0};
    }
    if (const auto distance = fuzzyDistance(nameWords, queryWords_)) return Score{Kind::typo, *distance};
    return std::nullopt;
}

// Each query word takes its nearest name word, and the sum of those distances is the result; one
// query word without a near enough partner rejects the app. Two query words may settle on the same
// name word, and name words left over cost nothing.
std::optional<std::int64_t> AppShortcutSearch::fuzzyDistance(const std::vector<std::string>& nameWords,
                                                             const std::vector<std::string>& queryWords) {
    if (queryWords.empty()) return std::nullopt;
    // One short word is too likely to be near something by chance; several short words less so.
    const std::size_t minimumLength = queryWords.size() == 1 ? 4 : 2;
    std::vector<std::size_t> queryLengths;
    for (const auto& word : queryWords) {
        queryLengths.push_back(characterCount(word));
        if (queryLengths.back() < minimumLength) return std::nullopt;
    }
    if (nameWords.empty()) return std::nullopt;
    std::vector<std::size_t> nameLengths;
    for (const auto& word : nameWords) nameLengths.push_back(characterCount(word));

    std::int64_t total = 0;
    for (std::size_t q = 0; q < queryWords.size(); ++q) {
        // Words of up to seven characters may differ by one edit, longer ones by two. "calender"
        // has eight, so two are allowed, and its distance of 1 from "calendar" passes.
        const std::int64_t allowed = queryLengths[q] > 7 ? 2 : 1;
        std::optional<std::int64_t> best;
        for (std::size_t n = 0; n < nameWords.size(); ++n) {
            const auto lengthDifference =
                std::abs(static_cast<std::int64_t>(nameLengths[n]) - static_cast<std::int64_t>(queryLengths[q]));
            // The distance is never smaller than the difference in length, so such a pair could
            // not pass and the costlier comparison is spared.
            if (lengthDifference > allowed) continue;
            const auto distance = editDistance(queryWords[q], nameWords[n]);
            if (!best || distance < *best) best = distance;
        }
        if (!best || *best > allowed) return std::nullopt;
        total += *best;
    }
    return total;
}

// Counts an insertion, a deletion, a substitution or a swap of two neighbouring characters as one
// edit, keeping only three rows of the table. A swapped pair is not edited further, so "ca" to
// "abc" costs 3.
std::int64_t AppShortcutSearch::editDistance(std::string_view a, std::string_view b) {
    const auto left = charactersOf(a);
    const auto right = charactersOf(b);
    if (left.empty()) return static_cast<std::int64_t>(right.size());
    if (right.empty()) return static_cast<std::int64_t>(left.size());
    const std::size_t width = right.size() + 1;
    std::vector<std::int64_t> twoBack(width, 0);
    std::vector<std::int64_t> previous(width);
    // Row zero: reaching the first j characters from nothing takes j insertions.
    std::iota(previous.begin(), previous.end(), 0);
    std::vector<std::int64_t> current(width, 0);
    for (std::size_t i = 1; i <= left.size(); ++i) {
        current[0] = static_cast<std::int64_t>(i);
        for (std::size_t j = 1; j <= right.size(); ++j) {
            const std::int64_t cost = left[i - 1] == right[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // A swap reaches back two rows and two columns, hence the bounds on i and j. For "teh"
            // and "the" the last cell is 2 by the plain steps, and becomes 1 here from twoBack[1],
            // which is 0, plus 1.
            if (i > 1 && j > 1 && left[i - 1] == right[j - 2] && left[i - 2] == right[j - 1]) {
                current[j] = std::min(current[j], twoBack[j - 2] + 1);
            }
        }
        // The two swaps rotate the rows: the finished one becomes previous, the one before it
        // twoBack, and the oldest buffer is overwritten in the next round. That is why the result
        // is read from previous after the loop.
        std::swap(twoBack, previous);
        std::swap(previous, current);
    }
    return previous[right.size()];
}

// Gives 0 only when the names compare equal and the tie-break keys match; sortInAppNameOrder then
// leaves such apps in their incoming order.
int compareAppNameOrder(const InstalledAppSnapshot& a, const InstalledAppSnapshot& b) {
    if (const int byName = localizedCaseInsensitiveCompare(a.localizedName, b.localizedName); byName != 0) return byName;
    const std::string keyOfA = tieBreakKey(a);
    const std::string keyOfB = tieBreakKey(b);
    // UTF-8 bytes compare as their code points do.
    if (keyOfA == keyOfB) return 0;
    return keyOfA < keyOfB ? -1 : 1;
}

void sortInAppNameOrder(std::vector<InstalledAppSnapshot>& apps) {
    std::ranges::stable_sort(apps, [](const auto& a, const auto& b) { return compareAppNameOrder(a, b) < 0; });
}

int compareSearchResultOrder(const InstalledAppSnapshot& a, const AppShortcutSearch::Score& scoreOfA,
                             const InstalledAppSnapshot& b, const AppShortcutSearch::Score& scoreOfB) {
    // The lower score sorts first, and names are compared only between equal scores.
    if (scoreOfA != scoreOfB) return scoreOfA < scoreOfB ? -1 : 1;
    return compareAppNameOrder(a, b);
}

}  // namespace torvane

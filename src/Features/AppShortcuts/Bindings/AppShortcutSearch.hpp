#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Applications/InstalledAppSnapshot.hpp"

namespace torvane {

// The Apps page's search: how well an app's name (or bundle identifier) matches the search text,
// from an exact name down to a name that is a few typos away. Texts are compared folded (case,
// diacritics and width ignored) and lengths count user-perceived characters. Pure.
class AppShortcutSearch {
public:
    // A smaller kind is a better match.
    enum class Kind : std::uint8_t {
        exactName = 0,
        namePrefix = 1,
        wordPrefix = 2,
        nameSubstring = 3,
        bundleIdentifierSubstring = 4,
        typo = 5,
    };

    static std::optional<Kind> kindFromRawValue(int rawValue);

    // Ordered by kind, then by edit distance (0 for every kind but `typo`).
    struct Score {
        Kind kind = Kind::exactName;
        std::int64_t editDistance = 0;

        bool operator==(const Score&) const = default;
        auto operator<=>(const Score&) const = default;
    };

    // The page's search text (not blank after trimming).
    explicit AppShortcutSearch(std::string_view query);

    // The query's words, folded and joined by single spaces.
    const std::string& normalizedQuery() const { return normalizedQuery_; }
    const std::vector<std::string>& queryWords() const { return queryWords_; }
    // The query trimmed, folded and trimmed again: punctuation stays, for bundle identifiers.
    const std::string& foldedQuery() const { return foldedQuery_; }

    // Nothing when the app does not match. Reads only the name and the bundle identifier.
    std::optional<Score> score(const InstalledAppSnapshot& app) const;

    static std::vector<std::string> words(std::string_view text);
    // Every query word close enough to some name word (the words may repeat): the total of the
    // smallest distances, or nothing.
    static std::optional<std::int64_t> fuzzyDistance(const std::vector<std::string>& nameWords,
                                                     const std::vector<std::string>& queryWords);
    // Optimal string alignment distance over user-perceived characters: insertions, deletions,
    // substitutions and swaps of neighbours cost 1, and no character is edited twice.
    static std::int64_t editDistance(std::string_view a, std::string_view b);

private:
    std::string normalizedQuery_;
    std::vector<std::string> queryWords_;
    std::string foldedQuery_;
};

// Negative when `a` comes before `b` in the app list: names in the user's order ignoring case,
// then bundle identifiers (or ids, for apps without one) by code point. Zero keeps input order.
int compareAppNameOrder(const InstalledAppSnapshot& a, const InstalledAppSnapshot& b);

// Sorts apps into name order, stably.
void sortInAppNameOrder(std::vector<InstalledAppSnapshot>& apps);

// The better score first; equal scores in app name order.
int compareSearchResultOrder(const InstalledAppSnapshot& a, const AppShortcutSearch::Score& scoreOfA,
                             const InstalledAppSnapshot& b, const AppShortcutSearch::Score& scoreOfB);

}  // namespace torvane

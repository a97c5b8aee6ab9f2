/*
 * Checks how a typed query is matched to an app and how the matches are sorted. A table of queries
 * and apps fixes which rule wins and with what edit distance, and the later tests take the parts
 * separately: the distance, the forms the query is split into, the order of scores and the order
 * of names. The score is compared first and the name settles equal scores, so a change in either
 * one moves rows in the search results.
 */
#include "Features/AppShortcuts/Bindings/AppShortcutSearch.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace torvane::app_shortcut_search_tests {
namespace {

using Kind = AppShortcutSearch::Kind;
using Score = AppShortcutSearch::Score;

InstalledAppSnapshot app(std::string name, std::optional<std::string> bundleIdentifier = std::nullopt) {
    InstalledAppSnapshot app;
    app.localizedName = std::move(name);
    app.bundleIdentifier = std::move(bundleIdentifier);
    return app;
}

// An empty expected score means that the app must not match. The label becomes part of the test's
// name, so it must be unique and made of letters, digits and underscores.
struct ScoreCase {
    std::string label;
    std::string query;
    InstalledAppSnapshot app;
    std::optional<Score> expected;
};

class AppShortcutSearchScoreTest : public ::testing::TestWithParam<ScoreCase> {};

// One comparison covers kind, distance and the lack of a match. "safari" is also a prefix and a
// substring of "Safari", yet exactName is expected, because the earlier rule wins.
TEST_P(AppShortcutSearchScoreTest, ScoresTheAppByTheFirstRuleThatHolds) {
    const auto& c = GetParam();
    EXPECT_EQ(AppShortcutSearch(c.query).score(c.app), c.expected);
}

// The typo cases mark the limits. "termial" lacks one letter of "terminal" and matches, while
// "termnil" needs a swap and an insertion, which is too much for seven characters. "kalendor" has
// eight and may differ by two. In "gx ct" each word is one edit away from its counterpart, which
// adds up to 2. A query of "." has no words, so it can match through the bundle identifier alone.
INSTANTIATE_TEST_SUITE_P(
    Rules, AppShortcutSearchScoreTest,
    ::testing::Values(
        ScoreCase{"exactName", "safari", app("Safari"), Score{Kind::exactName, 0}},
        ScoreCase{"namePrefix", "saf", app("Safari"), Score{Kind::namePrefix, 0}},
        ScoreCase{"wordPrefix", "chrome", app("Google Chrome"), Score{Kind::wordPrefix, 0}},
        ScoreCase{"nameSubstring", "oogle", app("Google Chrome"), Score{Kind::nameSubstring, 0}},
        ScoreCase{"bundleIdentifier", "com.apple", app("Web", "com.apple.Safari"), Score{Kind::bundleIdentifierSubstring, 0}},
        ScoreCase{"diacriticsFolded", "cafe", app("Café"), Score{Kind::exactName, 0}},
        ScoreCase{"fullWidthQuery", "\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x86\xEF\xBD\x85", app("Cafe"), Score{Kind::exactName, 0}},
        ScoreCase{"punctuationIsOneSpace", "notes reminders", app("Notes & Reminders"), Score{Kind::exactName, 0}},
        ScoreCase{"surroundingBlanks", "  Safari \n", app("Safari"), Score{Kind::exactName, 0}},
        ScoreCase{"typoSubstitution", "safri", app("Safari"), Score{Kind::typo, 1}},
        ScoreCase{"typoSwapCountsOnce", "sfaari", app("Safari"), Score{Kind::typo, 1}},
        ScoreCase{"typoInLengthWindow", "crome", app("Google Chrome"), Score{Kind::typo, 1}},
        ScoreCase{"shortSingleWordNeverTypo", "sfa", app("Safari"), std::nullopt},
        ScoreCase{"twoShortWordsMayBeTypos", "gx ct", app("Go Cat"), Score{Kind::typo, 2}},
        ScoreCase{"sevenCharactersOneEdit", "termnil", app("Terminal"), std::nullopt},
        ScoreCase{"sevenCharactersOneEditAllowed", "termial", app("Terminal"), Score{Kind::typo, 1}},
        ScoreCase{"eightCharactersTwoEdits", "kalendor", app("Calendar"), Score{Kind::typo, 2}},
        ScoreCase{"noJoinedPrefixes", "goo chr", app("Google Chrome"), std::nullopt},
        ScoreCase{"punctuationOnlyByBundle", ".", app("Mail", "com.apple.mail"), Score{Kind::bundleIdentifierSubstring, 0}},
        ScoreCase{"punctuationOnlyNoBundle", ".", app("Mail"), std::nullopt},
        ScoreCase{"unrelated", "xyzzy", app("Safari", "com.apple.Safari"), std::nullopt}),
    [](const auto& info) { return info.param.label; });

struct DistanceCase {
    std::string a;
    std::string b;
    std::int64_t distance;
};

// A swap of neighbours costs one edit, but a swapped pair may not be edited again. That is why
// "ca" to "abc" costs 3 and not the 2 of swapping first and then inserting "b" between the
// letters.
TEST(AppShortcutSearchTest, EditDistanceIsTheOptimalAlignmentOverCharacters) {
    // The last two pairs differ by more than one byte but expect 1, so a distance counted over
    // bytes would fail here.
    const std::vector<DistanceCase> cases{
        {"", "abc", 3}, {"abc", "", 3}, {"ab", "ba", 1}, {"ca", "abc", 3}, {"kitten", "sitting", 3},
        {"safari", "safari", 0}, {"cafe\xCC\x81", "cafe", 1}, {"\xC3\xA9t\xC3\xA9", "\xC3\xA9te", 1}};
    for (const auto& c : cases) EXPECT_EQ(AppShortcutSearch::editDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
}

// The folded query is trimmed and lowercased but keeps its "&", while the words drop it and the
// normalized query joins them with single spaces.
TEST(AppShortcutSearchTest, BuildsTheQueryFromItsFoldedWords) {
    const AppShortcutSearch search("  Notes & RÉMINDERS ");
    EXPECT_EQ(search.foldedQuery(), "notes & reminders");
    EXPECT_EQ(search.queryWords(), (std::vector<std::string>{"notes", "reminders"}));
    EXPECT_EQ(search.normalizedQuery(), "notes reminders");
    EXPECT_EQ(AppShortcutSearch::words("---"), std::vector<std::string>{});
    EXPECT_FALSE(AppShortcutSearch::kindFromRawValue(6));
    EXPECT_EQ(AppShortcutSearch::kindFromRawValue(5), Kind::typo);
}

TEST(AppShortcutSearchTest, ScoresOrderByKindThenDistance) {
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_LT((Score{Kind::namePrefix, 0}), (Score{Kind::wordPrefix, 0}));
    EXPECT_LT((Score{Kind::typo, 1}), (Score{Kind::typo, 2}));
    EXPECT_LT((Score{Kind::bundleIdentifierSubstring, 0}), (Score{Kind::typo, 0}));
}

// "mail" and "Mail" tie once case is ignored, so "org.a.mail" goes before "org.b.mail" whatever
// the case of the names.
TEST(AppShortcutSearchTest, NameOrderIgnoresCaseThenTakesBundleIdentifiersOrIds) {
    std::vector<InstalledAppSnapshot> apps{
        app("mail", "org.b.mail"),
        app("Zed"),
        app("Mail", "org.a.mail"),
        app("Mail"),  // "name:Mail" sorts before "org..." by code point
        app("Alpha", "z.alpha"),
    };
    sortInAppNameOrder(apps);
    std::vector<std::string> order;
    for (const auto& a : apps) order.push_back(a.localizedName + "/" + a.bundleIdentifier.value_or("-"));
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha/z.alpha", "Mail/-", "Mail/org.a.mail", "mail/org.b.mail", "Zed/-"}));
}

// A negative result puts the left app first: Zed with a prefix match beats Alpha with a typo, but
// loses to it when both are typos.
TEST(AppShortcutSearchTest, ResultsOrderByScoreThenByName) {
    const Score prefix{Kind::namePrefix, 0};
    const Score typo{Kind::typo, 1};
    EXPECT_LT(compareSearchResultOrder(app("Zed"), prefix, app("Alpha"), typo), 0);
    EXPECT_GT(compareSearchResultOrder(app("Zed"), typo, app("Alpha"), typo), 0);
    EXPECT_EQ(compareSearchResultOrder(app("Same", "a"), typo, app("Same", "a"), typo), 0);
}

}  // namespace
}  // namespace torvane::app_shortcut_search_tests

// The catalog of regression cases that ships with the program: every case loads and validates,
// each category has cases of its own, and each case starts from the keyboard and is judged.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "Features/Regression/RegressionCatalog.hpp"

namespace torvane::regression_shipped_catalog_tests {
namespace {

const std::filesystem::path resources = std::filesystem::path(TORVANE_SOURCE_DIR) / "resources/regression";

TEST(RegressionShippedCatalogTest, EveryCaseLoadsAndEachCategoryHasAtLeastThree) {
    const auto catalog = RegressionCatalog::load(resources);
    std::map<RegressionCategory, int> counts;
    std::set<std::string> titles;
    for (const auto& regressionCase : catalog.cases) {
        ++counts[regressionCase.category];
        EXPECT_TRUE(titles.insert(regressionCase.title).second) << "title repeats: " << regressionCase.title;
        EXPECT_GT(regressionCase.expectations.assertionCount(), 0u) << regressionCase.id;
        EXPECT_FALSE(regressionCase.preparations.empty()) << regressionCase.id << " acts on no fixture app";
        // Every case is played with the keyboard: its replay presses something.
        EXPECT_FALSE(regressionCase.replay.steps.empty()) << regressionCase.id;
    }
    for (const auto category : allCases<RegressionCategory>()) {
        EXPECT_GE(counts[category], 3) << rawValue(category);
    }
    EXPECT_EQ(catalog.categories().size(), allCases<RegressionCategory>().size());
}

// The keys a case of temporary shortcuts gives as temporary shortcuts: those pressed alone while
// Hyper is held down (in Quick Layout), and the keys it tries with Hyper ("hyper + t").
struct TemporaryKeys {
    std::set<std::string> given;
    std::set<std::string> tried;
};

TemporaryKeys temporaryKeysOf(const RegressionCase& regressionCase) {
    TemporaryKeys keys;
    // Elsewhere a key pressed in Quick Layout is one of its controls (an arrow, Escape).
    if (regressionCase.category != RegressionCategory::temporaryShortcuts) return keys;
    bool hyperHeld = false;
    for (const auto& step : regressionCase.replay.steps) {
        if (const auto* down = std::get_if<ShortcutReplayStep::Down>(&step.action)) {
            if (down->key == "hyper") hyperHeld = true;
        } else if (const auto* up = std::get_if<ShortcutReplayStep::Up>(&step.action)) {
            if (up->key == "hyper") hyperHeld = false;
        } else if (const auto* press = std::get_if<ShortcutReplayStep::Press>(&step.action)) {
            if (hyperHeld && press->keys.size() == 1) keys.given.insert(press->keys.front());
            if (press->keys.size() == 2 && press->keys.front() == "hyper") keys.tried.insert(press->keys.back());
        }
    }
    return keys;
}

// A case that tries a temporary shortcut it did not give itself checks that one given by an
// earlier case is gone: it can catch that leak only when it runs after every case that gives that
// key, and each key given somewhere is checked so.
TEST(RegressionShippedCatalogTest, ACaseThatChecksALeakRunsAfterTheCasesThatCouldLeakIt) {
    const auto catalog = RegressionCatalog::load(resources);
    std::map<std::string, std::vector<std::size_t>> givenAt;
    for (std::size_t index = 0; index < catalog.cases.size(); ++index) {
        for (const auto& key : temporaryKeysOf(catalog.cases[index]).given) givenAt[key].push_back(index);
    }
    ASSERT_FALSE(givenAt.empty()) << "the catalog gives temporary shortcuts";
    std::set<std::string> checked;
    for (std::size_t index = 0; index < catalog.cases.size(); ++index) {
        const auto keys = temporaryKeysOf(catalog.cases[index]);
        for (const auto& key : keys.tried) {
            if (keys.given.contains(key) || !givenAt.contains(key)) continue;
            checked.insert(key);
            for (const auto giver : givenAt[key]) {
                EXPECT_LT(giver, index) << catalog.cases[index].id << " checks that \"" << key << "\" of "
                                        << catalog.cases[giver].id << " is gone, but runs before it";
            }
        }
    }
    for (const auto& [key, givers] : givenAt) {
        EXPECT_TRUE(checked.contains(key)) << "no case checks that the temporary shortcut \"" << key << "\" of "
                                           << catalog.cases[givers.front()].id << " is gone in the next case";
    }
}

}  // namespace
}  // namespace torvane::regression_shipped_catalog_tests

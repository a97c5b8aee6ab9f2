#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace torvane {

// How a looked-up name is compared with a candidate's, ignoring case as the user's language does.
enum class LocalizedNameTest { equal, contains };

bool localizedNameMatches(std::string_view name, std::string_view text, LocalizedNameTest test);

// The index of the one item whose name passes `test` against `text`; nothing when none or several
// do, so an ambiguous name never picks one of its candidates.
template <class Item, class NameOf>
std::optional<std::size_t> uniqueNameMatch(const std::vector<Item>& items, NameOf&& nameOf, std::string_view text,
                                           LocalizedNameTest test) {
    std::optional<std::size_t> found;
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (!localizedNameMatches(nameOf(items[index]), text, test)) continue;
        if (found) return std::nullopt;
        found = index;
    }
    return found;
}

// The one item whose name equals `text`, else the one whose name contains it.
template <class Item, class NameOf>
std::optional<std::size_t> uniqueNameMatch(const std::vector<Item>& items, NameOf&& nameOf, std::string_view text) {
    if (auto equal = uniqueNameMatch(items, nameOf, text, LocalizedNameTest::equal)) return equal;
    return uniqueNameMatch(items, nameOf, text, LocalizedNameTest::contains);
}

}  // namespace torvane

#pragma once

#include <algorithm>
#include <vector>

#include "Settings/AppBinding.hpp"
#include "Settings/AppShortcutGroup.hpp"

namespace torvane {

// App bindings and shortcut groups are shown and used in ascending display order; equal orders
// keep their stored order. The stored lists are never reordered: callers sort a copy.
void sortAppBindingsByDisplayOrder(std::vector<AppBinding>& bindings);
void sortShortcutGroupsByDisplayOrder(std::vector<AppShortcutGroup>& groups);

// The records of `list` in display order, by address, for readers that need no copy.
template <class Record>
std::vector<const Record*> inDisplayOrder(const std::vector<Record>& list) {
    std::vector<const Record*> ordered;
    ordered.reserve(list.size());
    for (const auto& record : list) ordered.push_back(&record);
    std::ranges::stable_sort(ordered, [](const Record* a, const Record* b) { return a->displayOrder < b->displayOrder; });
    return ordered;
}

}  // namespace torvane

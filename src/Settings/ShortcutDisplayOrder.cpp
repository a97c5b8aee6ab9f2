/*
 * Both sorts move whole records in place, keyed on a projection of the order field, so no order
 * value changes.
 */
#include "Settings/ShortcutDisplayOrder.hpp"

namespace torvane {

void sortAppBindingsByDisplayOrder(std::vector<AppBinding>& bindings) {
    std::ranges::stable_sort(bindings, {}, &AppBinding::displayOrder);
}

void sortShortcutGroupsByDisplayOrder(std::vector<AppShortcutGroup>& groups) {
    std::ranges::stable_sort(groups, {}, &AppShortcutGroup::displayOrder);
}

}  // namespace torvane

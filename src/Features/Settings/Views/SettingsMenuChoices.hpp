#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

// The settings pages' menus list an enumeration's cases in declaration order, so a case's menu
// position is its position there, and a position the view hands back may be anything.

template <RawValueEnum E>
int menuPosition(E value) {
    const auto& cases = allCases<E>();
    return static_cast<int>(std::find(cases.begin(), cases.end(), value) - cases.begin());
}

// The case at a menu position; nothing outside the list.
template <RawValueEnum E>
std::optional<E> menuCase(int position) {
    const auto& cases = allCases<E>();
    if (position < 0 || static_cast<std::size_t>(position) >= cases.size()) return std::nullopt;
    return cases[static_cast<std::size_t>(position)];
}

// The menu's titles, each case's from `title`.
template <RawValueEnum E, typename Title>
QStringList menuTitles(Title title) {
    QStringList list;
    for (const auto value : allCases<E>()) list.push_back(title(value));
    return list;
}

// The value one stepper click away, or nothing at the end of the range. Kept to whole
// milliseconds, so repeated steps never drift off the grid.
inline std::optional<double> steppedDuration(double value, int direction, double minimum, double maximum, double step) {
    const double next = std::clamp(std::round((value + direction * step) * 1000) / 1000, minimum, maximum);
    if (std::abs(next - value) < 1e-9) return std::nullopt;
    return next;
}

}  // namespace torvane

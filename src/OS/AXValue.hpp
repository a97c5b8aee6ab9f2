#pragma once

#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "OS/AXElement.hpp"

namespace torvane::os {

// A URL value, kept apart from text because some attributes ("AXDocument") may hold either.
struct AXURL {
    std::string absoluteString;
    bool operator==(const AXURL&) const = default;
};

// The value of an accessibility attribute. Points and sizes are in the accessibility space:
// origin at the top left of the primary display, y growing downwards.
using AXValue = std::variant<bool, std::string, AXURL, Point, Size, AXElement, std::vector<AXElement>>;

// One line for logs and test failures: true, "text", url(...), point(x, y), size(w, h), ...
std::string describe(const AXValue& value);
std::ostream& operator<<(std::ostream& stream, const AXValue& value);

}  // namespace torvane::os

/*
 * Formats an attribute value as text by visiting whichever alternative the variant holds;
 * elements, alone or in a list, go through the element's own describe, so they read the same
 * everywhere.
 */
#include "OS/AXValue.hpp"

#include <ostream>

#include <fmt/format.h>

namespace torvane::os {

namespace {

// std::visit needs a call that fits each alternative of AXValue, so a type added to the variant
// needs an overload here.
struct Describer {
    std::string operator()(bool value) const { return value ? "true" : "false"; }
    // The text is not escaped: a quote or line break inside it appears as it is.
    std::string operator()(const std::string& text) const { return fmt::format("\"{}\"", text); }
    std::string operator()(const AXURL& url) const { return fmt::format("url({})", url.absoluteString); }
    std::string operator()(const Point& point) const { return fmt::format("point({}, {})", point.x, point.y); }
    std::string operator()(const Size& size) const { return fmt::format("size({}, {})", size.width, size.height); }
    std::string operator()(const AXElement& element) const { return describe(element); }
    std::string operator()(const std::vector<AXElement>& elements) const {
        std::string text = "[";
        for (std::size_t i = 0; i < elements.size(); ++i) {
            // The separator goes before every element but the first, so an empty list gives "[]".
            if (i > 0) text += ", ";
            text += describe(elements[i]);
        }
        return text + "]";
    }
};

}  // namespace

std::string describe(const AXValue& value) { return std::visit(Describer{}, value); }

std::ostream& operator<<(std::ostream& stream, const AXValue& value) { return stream << describe(value); }

}  // namespace torvane::os

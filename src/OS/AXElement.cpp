/*
 * Renders an element reference as text for printing; an identifier of 0 is still shown, because
 * only an absent one is left out.
 */
#include "OS/AXElement.hpp"

#include <ostream>

#include <fmt/format.h>

namespace torvane::os {

std::string describe(const AXElement& element) {
    if (element.elementID) {
        return fmt::format("AXElement(pid={} id={})", element.pid, *element.elementID);
    }
    return fmt::format("AXElement(pid={})", element.pid);
}

std::ostream& operator<<(std::ostream& stream, const AXElement& element) {
    return stream << describe(element);
}

}  // namespace torvane::os

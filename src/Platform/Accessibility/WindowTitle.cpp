#include "Platform/Accessibility/WindowTitle.hpp"

#include "Foundation/Localization.hpp"
#include "Foundation/Text.hpp"

namespace torvane {

std::string normalizedWindowTitle(std::string_view title) {
    if (auto text = trimmedNonEmpty(title)) return std::move(*text);
    return localized("Untitled Window");
}

}  // namespace torvane

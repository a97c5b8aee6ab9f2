#include "Platform/Accessibility/WindowTitle.hpp"

#include "Foundation/Localization.hpp"
#include "Foundation/Text.hpp"

namespace torvane {

std::string normalizedWindowTitle(std::string_view title) { return normalizedWindowTitleInPlace(std::string(title)); }

std::string normalizedWindowTitleInPlace(std::string title) {
    if (auto text = trimmedNonEmptyInPlace(std::move(title))) return std::move(*text);
    return localized("Untitled Window");
}

}  // namespace torvane

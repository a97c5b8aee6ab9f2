#include "Platform/Accessibility/WindowTitle.hpp"

#include "Foundation/Localization.hpp"
#include "Foundation/Text.hpp"

namespace torvane {

std::string normalizedWindowTitle(std::string_view title) { return normalizedWindowTitleInPlace(std::string(title)); }

std::string normalizedWindowTitleInPlace(std::string title) {
    // Trimmed where it lies, and moved once in and out rather than through every helper.
    auto text = trimmedInPlace(std::move(title));
    if (text.empty()) return localized("Untitled Window");
    return text;
}

}  // namespace torvane

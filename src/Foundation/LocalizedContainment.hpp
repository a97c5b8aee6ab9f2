#pragma once

#include <string_view>

namespace torvane {

// Whether `text` contains `part`, ignoring case as the user's language does (under
// `currentLocaleIdentifier()`): "Karabiner-Elements Settings" contains "karabiner-elements". An
// empty `part` is contained in nothing. Both are UTF-8. Safe to call from any thread.
bool localizedCaseInsensitiveContains(std::string_view text, std::string_view part);

}  // namespace torvane

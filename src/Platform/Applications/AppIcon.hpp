#pragma once

#include <string>
#include <string_view>

namespace torvane {

// App icons travel as opaque references to images, which views resolve. This one names the
// system symbol "app.dashed", shown for an app whose icon cannot be found.
inline constexpr std::string_view placeholderAppIcon = "symbol:app.dashed";

}  // namespace torvane

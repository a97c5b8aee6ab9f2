#pragma once

#include <optional>
#include <string_view>

#include "OS/Simulated/DesktopDescription.hpp"

namespace torvane::os {

// Checks what the keyed-record form cannot: unique ids, references to displays, Spaces and apps,
// sizes that make sense. Throws DesktopDescriptionError naming the first fault.
void validateDesktopDescription(const DesktopDescription& description);

// The index of the running app that a `frontmost` (or `ownApplication`) value names (its pid in
// decimal, its name or its bundle identifier), or nothing.
std::optional<std::size_t> findFrontmostApp(const DesktopDescription& description, std::string_view frontmost);

}  // namespace torvane::os

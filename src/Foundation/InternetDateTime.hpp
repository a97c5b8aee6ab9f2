#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Clock.hpp"

namespace torvane {

// The internet date and time form (RFC 3339) in UTC with whole seconds: "2024-05-01T08:09:10Z".
// Any fraction of a second is dropped (rounded down).
std::string internetDateTimeText(WallTime time);

// Reads the internet date and time form: a full date, "T", a full time with an optional fraction
// of a second, and "Z" or an offset "+hh:mm"/"-hh:mm". Nothing for any other text, and nothing for
// a moment `WallTime` cannot hold (it spans only the years 1678 to 2261).
std::optional<WallTime> parseInternetDateTime(std::string_view text);

// The moment `fraction` (less than a second) after a UTC second; nothing when `WallTime` cannot hold
// it. Every reader of a written date goes through this, so a far-off year never wraps round.
std::optional<WallTime> wallTimeFromUTC(std::chrono::sys_seconds seconds, std::chrono::nanoseconds fraction = {});

}  // namespace torvane

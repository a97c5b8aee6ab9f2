#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Clock.hpp"

namespace torvane {

// The internet date and time form (RFC 3339) in UTC with whole seconds: "2024-05-01T08:09:10Z".
// Any fraction of a second is dropped (rounded down).
std::string internetDateTimeText(WallTime time);
// The same in the basic form, without separators: "20240501T080910Z". It sorts by time and is safe
// in a file name everywhere.
std::string compactInternetDateTimeText(WallTime time);

// Reads the internet date and time form: a full date, "T", a full time with an optional fraction
// of a second, and "Z" or an offset "+hh:mm"/"-hh:mm". Nothing for any other text.
std::optional<WallTime> parseInternetDateTime(std::string_view text);

}  // namespace torvane

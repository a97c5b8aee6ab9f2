#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace torvane {

// One argument of a replay text: a whole number fills "%lld", a text fills "%@".
using ShortcutReplayTextArgument = std::variant<std::int64_t, std::string_view>;

// `englishFormat` translated, then each "%lld" and "%@" in it filled by the next argument in order
// (numbers as whole decimal numbers). Placeholders left over stay as they are.
std::string replayText(std::string_view englishFormat, const std::vector<ShortcutReplayTextArgument>& arguments = {});

// ASCII letters lowered; every name of the replay vocabulary is ASCII, and other characters are
// kept as written so that messages quote them faithfully.
std::string replayLowercased(std::string_view text);

// A name as replay scripts compare them: trimmed, without any "-" or "_", in lower case, so that
// Left_Arrow, left-arrow and LEFTARROW are one name.
std::string normalisedReplayName(std::string_view name);

}  // namespace torvane

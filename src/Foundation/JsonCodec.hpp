#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace torvane {

enum class JsonStyle {
    compact,           // one line, no spaces
    pretty,            // two-space indent, keys in the value's own order
    prettySortedKeys,  // two-space indent, object keys sorted at every level
};

// Strict JSON (a leading byte order mark is allowed). Throws CodecError with the line and column
// of the first fault. Objects nested more than `kMaxNestingDepth` levels deep are refused, so that
// no later recursive walk can run out of stack. Duplicate keys: the last one wins.
nlohmann::json parseJson(std::string_view text);
// The same, keeping object keys in the order they appear in the text.
nlohmann::ordered_json parseOrderedJson(std::string_view text);

// `nlohmann::json` keeps its keys sorted, so `pretty` and `prettySortedKeys` agree for it;
// `nlohmann::ordered_json` keeps insertion order unless sorted keys are asked for.
// Non-ASCII text is written as UTF-8; NaN and infinities have no JSON form and are written as
// null; binary values (raw bytes) are written as their Base64 text. Throws CodecError when a
// string holds invalid UTF-8.
std::string encodeJson(const nlohmann::json& value, JsonStyle style = JsonStyle::compact);
std::string encodeJson(const nlohmann::ordered_json& value, JsonStyle style = JsonStyle::compact);
// The same for a value that is no longer needed: keys are sorted and bytes turned into text in
// place, without the copy the other forms make, which is most of the cost for a large value.
std::string encodeJson(nlohmann::ordered_json&& value, JsonStyle style = JsonStyle::compact);

}  // namespace torvane

#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace torvane {

// Reads JSON5: JSON plus comments, trailing commas, unquoted (identifier) and single-quoted
// keys, single-quoted strings, escaped line breaks, every ECMAScript escape, hexadecimal
// numbers, leading or trailing decimal points, explicit plus signs, Infinity and NaN, and the
// extra Unicode white space. Input must be UTF-8.
//
// - Integers that fit 64 bits stay integers (non-negative ones unsigned, like the JSON reader);
//   others, and every number with a point or an exponent, become doubles. Infinity and NaN are
//   doubles too; note that nlohmann::json writes them back as null.
// - Duplicate keys: the last one wins.
// - A \u escape of a lone surrogate is refused: UTF-8 cannot hold it, and replacing it would
//   silently change the text.
// - Nesting deeper than kMaxNestingDepth is refused.
// Throws CodecError with the line and column of the first fault.
nlohmann::json parseJson5(std::string_view text);
// The same, keeping object keys in the order they appear in the text (a repeated key keeps its
// first place and its last value).
nlohmann::ordered_json parseOrderedJson5(std::string_view text);

}  // namespace torvane

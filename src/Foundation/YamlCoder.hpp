#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace torvane {

// How the reader takes plain scalars.
enum class YamlScalars {
    // By the YAML 1.2 core schema: `007` is the number 7, `true` a Boolean.
    resolved,
    // As the text they were written as (`007` stays "007"), except the null forms, for readers
    // that convert each value to the type its own field asks for.
    asWritten,
};

// Reads YAML into the same keyed-record model as JSON:
// - mappings become objects, sequences arrays; keys must be scalars and are taken as their
//   text ("1: a" has the key "1"); a key repeated within one mapping is an error;
// - plain scalars resolve by the YAML 1.2 core schema (null, ~ and empty; true/True/TRUE and
//   false; decimal, 0o octal and 0x hexadecimal integers; floats, .inf and .nan), or stay text
//   (see `YamlScalars`); quoted and block scalars are strings; the tags !!str, !!int, !!float,
//   !!bool, !!null, !!binary (read as its Base64 text), !!seq and !!map are honoured and any
//   other tag is an error;
// - anchors and aliases are expanded, within a total budget so that a small text cannot
//   expand into a huge one; nesting deeper than kMaxNestingDepth is an error;
// - the text must hold one document: the whole stream is read, so an error anywhere in it is
//   reported, and a second document with any content is refused; a text without a document
//   reads as null.
// Throws CodecError with the line and column of the first fault.
nlohmann::json parseYaml(std::string_view text, YamlScalars scalars = YamlScalars::resolved);
// The same, keeping keys in the order they appear in the text.
nlohmann::ordered_json parseOrderedYaml(std::string_view text, YamlScalars scalars = YamlScalars::resolved);

// Writes block-style YAML, keys in the value's own order (sorted for nlohmann::json, insertion
// order for nlohmann::ordered_json), strings quoted wherever they would otherwise read back as
// another type, multi-line strings as literal blocks, non-ASCII characters escaped (so the text
// is plain ASCII), and binary values (raw bytes) as Base64 text with the tag !!binary.
// parseYaml(emitYaml(v)) == v for every v except those holding NaN (which is written as .nan but
// never equals itself) or binary values (which read back as their Base64 text).
// Throws CodecError when a string holds invalid UTF-8.
std::string emitYaml(const nlohmann::json& value);
std::string emitYaml(const nlohmann::ordered_json& value);

}  // namespace torvane

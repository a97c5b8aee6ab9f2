#pragma once

#include <optional>
#include <string_view>

#include "Foundation/NumberText.hpp"

namespace torvane::yaml {

// What an untagged plain scalar means under the YAML 1.2 core schema.
struct CoreScalar {
    enum class Kind { null, boolean, number, string };
    Kind kind = Kind::string;
    bool boolean = false;
    NumberValue number;
};

CoreScalar resolvePlain(std::string_view text);
// Whether a plain scalar is one of the core schema's null forms (empty, ~, null, Null, NULL).
bool isPlainNull(std::string_view text);

// The core schema's integer forms: decimal with optional sign, 0o octal, 0x hexadecimal.
std::optional<NumberValue> parseInteger(std::string_view text);
// The core schema's float forms, .inf and .nan included (integers excluded).
std::optional<double> parseFloat(std::string_view text);

// Whether a string must be quoted to read back as a string: it would resolve to another type
// here, or it is a YAML 1.1 boolean word (yes, off, …) that older readers would turn into one.
bool needsQuotes(std::string_view text);

}  // namespace torvane::yaml

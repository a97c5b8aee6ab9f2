#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Foundation/Geometry.hpp"

namespace torvane {

class SettingsValue;

// Coding pieces that the fixture messages and the case records share.

// A URL written as its text: the text is kept as written once it parses as a URL; any other text
// fails as corrupted data.
std::string decodeURLText(const SettingsValue& value);

// A rectangle in the geometry library's coded form, [[x, y], [width, height]]. Numbers that are not
// finite cannot be written and make encoding throw `CommandMessageError`.
Rect decodeCodedRect(const SettingsValue& value);
nlohmann::ordered_json encodeCodedRect(const Rect& rect);

// Fails, before any key is read, when the mapping holds a key outside `allowed` (exact letter
// case): "Unsupported regression setting keys: " + the unknown keys sorted and joined by ", " +
// ".", as corrupted data at the mapping itself.
void rejectUnsupportedKeys(const SettingsValue& mapping, std::initializer_list<std::string_view> allowed);

}  // namespace torvane

/*
 * Holds the decoding and encoding steps for URL text and rectangles, and a check that refuses
 * unknown keys in a mapping. Failures are raised on the value at fault.
 */
#include "Features/Regression/RegressionCoding.hpp"

#include <algorithm>
#include <vector>

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Foundation/URLComponents.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

// The parse is only a check: the text is returned as it was written, not rebuilt from its parts.
std::string decodeURLText(const SettingsValue& value) {
    std::string text = value.text();
    if (!URLComponents::parse(text)) {
        value.fail(SettingsDecodingError::Kind::dataCorrupted, "Invalid URL string.");
    }
    return text;
}

namespace {

std::pair<double, double> decodePair(const SettingsValue& value) {
    const auto items = value.elements();
    if (items.size() != 2) value.failTypeMismatch("a list of two numbers");
    return {items[0].number(), items[1].number()};
}

}  // namespace

// Reads the nested form [[x, y], [width, height]]: [[10, 20], [300, 200]] becomes `Rect(10, 20,
// 300, 200)`. A wrong count inside a pair is reported on that pair, not on the whole list.
Rect decodeCodedRect(const SettingsValue& value) {
    const auto items = value.elements();
    if (items.size() != 2) value.failTypeMismatch("a list of an origin and a size");
    const auto [x, y] = decodePair(items[0]);
    const auto [width, height] = decodePair(items[1]);
    return Rect(x, y, width, height);
}

// Writes the same nesting that `decodeCodedRect` reads, so the two must change together.
nlohmann::ordered_json encodeCodedRect(const Rect& rect) {
    return nlohmann::ordered_json::array(
        {nlohmann::ordered_json::array({encodeFiniteNumber(rect.origin.x), encodeFiniteNumber(rect.origin.y)}),
         nlohmann::ordered_json::array({encodeFiniteNumber(rect.size.width), encodeFiniteNumber(rect.size.height)})});
}

void rejectUnsupportedKeys(const SettingsValue& mapping, std::initializer_list<std::string_view> allowed) {
    // Needed before `items()`, which on a list would yield the indices as keys.
    mapping.requireObject();
    std::vector<std::string> unsupported;
    for (const auto& [key, ignored] : mapping.json().items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) unsupported.push_back(key);
    }
    if (unsupported.empty()) return;
    // Sorted so that the message does not depend on the order of the keys: b, c, a with only c
    // allowed gives "a, b".
    std::sort(unsupported.begin(), unsupported.end());
    std::string joined;
    for (const std::string& key : unsupported) {
        if (!joined.empty()) joined += ", ";
        joined += key;
    }
    mapping.fail(SettingsDecodingError::Kind::dataCorrupted, "Unsupported regression setting keys: " + joined + ".");
}

}  // namespace torvane

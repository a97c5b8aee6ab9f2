/*
 * Decides from a scalar's text alone whether it is a null, a Boolean, a number or a string.
 * `resolvePlain` tries the null forms, the Boolean words, `parseInteger` and `parseFloat` in turn,
 * and text that none accepts keeps the default kind. The two parsers check the form themselves and
 * leave the conversion to `integerNumber` and `decimalToDouble`. `needsQuotes` asks the same
 * resolution, so quoting follows what a reader would make of the text.
 */
#include "Foundation/YamlScalars.hpp"

#include <initializer_list>
#include <limits>

namespace torvane::yaml {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allOf(std::string_view text, bool (*accepts)(char)) {
    // Without this an empty text would pass, and a lone "-" would count as an integer once its
    // sign is removed.
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (!accepts(c)) {
            return false;
        }
    }
    return true;
}

bool oneOf(std::string_view text, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        if (text == word) {
            return true;
        }
    }
    return false;
}

std::size_t skipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
    }
    return pos;
}

}  // namespace

std::optional<NumberValue> parseInteger(std::string_view text) {
    // The prefixes are tested before the sign is taken off, so "-0o7" is no integer: the decimal
    // check meets the 'o'. A bare "0o" fails there too.
    if (text.size() > 2 && text[0] == '0' && text[1] == 'o') {
        const auto digits = text.substr(2);
        if (allOf(digits, [](char c) { return c >= '0' && c <= '7'; })) {
            return integerNumber(digits, 8, false);
        }
        return std::nullopt;
    }
    if (text.size() > 2 && text[0] == '0' && text[1] == 'x') {
        const auto digits = text.substr(2);
        if (allOf(digits, [](char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); })) {
            return integerNumber(digits, 16, false);
        }
        return std::nullopt;
    }
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (allOf(text, isDigit)) {
        return integerNumber(text, 10, negative);
    }
    return std::nullopt;
}

std::optional<double> parseFloat(std::string_view text) {
    // Compared while the sign is still on, so "-.nan" is refused although "-.inf" is accepted.
    if (oneOf(text, {".nan", ".NaN", ".NAN"})) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (oneOf(text, {".inf", ".Inf", ".INF"})) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // [0-9]+ ( . [0-9]* )? | . [0-9]+, then an optional exponent; at least a point or an exponent.
    const std::size_t integerEnd = skipDigits(text, 0);
    std::size_t pos = integerEnd;
    bool fractional = false;
    if (pos < text.size() && text[pos] == '.') {
        fractional = true;
        const std::size_t fractionEnd = skipDigits(text, pos + 1);
        // A lone "." has digits on neither side; "1." and ".5" each have one side and pass.
        if (integerEnd == 0 && fractionEnd == pos + 1) {
            return std::nullopt;
        }
        pos = fractionEnd;
    } else if (integerEnd == 0) {
        return std::nullopt;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            ++pos;
        }
        const std::size_t exponentEnd = skipDigits(text, pos);
        // "1e" and "1e+" end here, since an exponent needs at least one digit.
        if (exponentEnd == pos) {
            return std::nullopt;
        }
        pos = exponentEnd;
        fractional = true;
    }
    // The whole text must be used up: "1.5e3" moves `pos` to 1, 3 and then 5, its length. "12"
    // gets that far too but has neither point nor exponent, so it is left to `parseInteger`.
    if (pos != text.size() || !fractional) {
        return std::nullopt;
    }
    return decimalToDouble(text, negative);
}

bool isPlainNull(std::string_view text) {
    return oneOf(text, {"", "~", "null", "Null", "NULL"});
}

CoreScalar resolvePlain(std::string_view text) {
    CoreScalar scalar;
    if (isPlainNull(text)) {
        scalar.kind = CoreScalar::Kind::null;
    } else if (oneOf(text, {"true", "True", "TRUE", "false", "False", "FALSE"})) {
        scalar.kind = CoreScalar::Kind::boolean;
        // Only the six listed words get here, so the first letter settles it.
        scalar.boolean = text[0] == 't' || text[0] == 'T';
    } else if (auto integer = parseInteger(text)) {
        scalar.kind = CoreScalar::Kind::number;
        scalar.number = *integer;
    } else if (auto real = parseFloat(text)) {
        scalar.kind = CoreScalar::Kind::number;
        scalar.number.kind = NumberValue::Kind::floating;
        scalar.number.floatValue = *real;
    }
    return scalar;
}

bool needsQuotes(std::string_view text) {
    // The words listed below are strings to `resolvePlain`, but YAML 1.1 readers may take them as
    // Booleans.
    return resolvePlain(text).kind != CoreScalar::Kind::string ||
           oneOf(text, {"y", "Y", "yes", "Yes", "YES", "n", "N", "no", "No", "NO", "on", "On", "ON", "off", "Off", "OFF"});
}

}  // namespace torvane::yaml

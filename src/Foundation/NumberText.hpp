#pragma once

#include <cstdint>
#include <string_view>

namespace torvane {

// A number read from text, in the widest exact form the keyed-record model holds. Like the
// JSON reader, non-negative integers are unsigned and negative ones signed; integers too large
// for either become doubles.
struct NumberValue {
    enum class Kind { signedInteger, unsignedInteger, floating };
    Kind kind = Kind::unsignedInteger;
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    double floatValue = 0;

    template <class Json>
    Json toJson() const {
        switch (kind) {
        case Kind::signedInteger:
            return Json(signedValue);
        case Kind::unsignedInteger:
            return Json(unsignedValue);
        case Kind::floating:
            break;
        }
        return Json(floatValue);
    }
};

// `digits` holds only digits of `base` (2 to 16), at least one.
NumberValue integerNumber(std::string_view digits, int base, bool negative);

// `text` is an unsigned decimal literal: digits with an optional point (".5" and "5." included)
// and an optional exponent. Values too large become infinity and too small zero, as in
// ECMAScript, and the result never depends on the process locale.
double decimalToDouble(std::string_view text, bool negative);

}  // namespace torvane

/*
 * Converts digits already separated from their sign into a NumberValue or a double. integerNumber
 * builds the magnitude in 64 unsigned bits, then picks unsigned, signed or floating from the sign
 * and any overflow; in base 10 the floating case goes through decimalToDouble. That function
 * leaves parsing to std::from_chars and asks isTiny only when the result is out of range.
 */
#include "Foundation/NumberText.hpp"

#include <charconv>
#include <limits>
#include <system_error>

namespace torvane {
namespace {

// Expects a valid digit and checks nothing; 'b' and 'B' both give 11.
int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c - 'A' + 10;
}

// Whether a decimal literal that overflowed a double is very small (as opposed to very large):
// the position of its first significant digit, shifted by the exponent, is below the point.
bool isTiny(std::string_view text) {
    // The power of ten of the first nonzero digit: 2 for "123", -3 for "0.001".
    long long order = 0;
    bool seenSignificant = false;
    bool afterPoint = false;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == '.') {
            afterPoint = true;
        } else if (!seenSignificant) {
            if (afterPoint) {
                --order;
            }
            seenSignificant = c != '0';
        } else if (!afterPoint) {
            ++order;
        }
    }
    long long exponent = 0;
    bool negativeExponent = false;
    if (i < text.size()) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        for (; i < text.size(); ++i) {
            // Further digits are ignored once the exponent reaches this bound, so a very long one
            // cannot overflow the long long.
            if (exponent < 1'000'000'000) {
                exponent = exponent * 10 + (text[i] - '0');
            }
        }
    }
    return order + (negativeExponent ? -exponent : exponent) < 0;
}

}  // namespace

NumberValue integerNumber(std::string_view digits, int base, bool negative) {
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (char c : digits) {
        const auto digit = static_cast<std::uint64_t>(digitValue(c));
        // Tested before multiplying, since unsigned overflow would wrap unnoticed. In base 10,
        // 1844674407370955161 can still take a 5, which gives the maximum, but not a 6.
        if (magnitude > (max - digit) / static_cast<std::uint64_t>(base)) {
            overflow = true;
            break;
        }
        magnitude = magnitude * static_cast<std::uint64_t>(base) + digit;
    }
    NumberValue number;
    constexpr std::uint64_t signedLimit = std::uint64_t{1} << 63;
    if (!overflow && !negative) {
        number.kind = NumberValue::Kind::unsignedInteger;
        number.unsignedValue = magnitude;
        return number;
    }
    // Without overflow, only negative input gets here. -9223372036854775808 fits but has no
    // positive int64 form, so it is set directly instead of negated; one lower becomes a double.
    if (!overflow && magnitude <= signedLimit) {
        number.kind = NumberValue::Kind::signedInteger;
        number.signedValue = magnitude == signedLimit ? std::numeric_limits<std::int64_t>::min()
                                                      : -static_cast<std::int64_t>(magnitude);
        return number;
    }
    number.kind = NumberValue::Kind::floating;
    if (base == 10) {
        number.floatValue = decimalToDouble(digits, negative);
    } else {
        double value = 0;
        for (char c : digits) {
            value = value * base + digitValue(c);
        }
        number.floatValue = negative ? -value : value;
    }
    return number;
}

double decimalToDouble(std::string_view text, bool negative) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars reports too large and too small with the same code, so isTiny decides: "1e400"
    // becomes infinity and "1e-400" zero, or -0.0 when negative.
    if (result.ec == std::errc::result_out_of_range) {
        value = isTiny(text) ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

}  // namespace torvane

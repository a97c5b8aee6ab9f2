/*
 * Checks a value that is a string, an integer or a boolean, and the signal that carries a name
 * with a map of such values. The case is part of a value's identity: it decides equality, enters
 * the hash and survives a trip through JSON, where the value stands bare without a tag. Decoding
 * therefore has to find the case from the JSON type alone, and raises TelemetryValueDecodingError
 * for what fits none of the three.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Settings/Telemetry/TelemetrySignal.hpp"
#include "Settings/Telemetry/TelemetryValue.hpp"

namespace torvane::telemetry_value_tests {
namespace {

TEST(TelemetryValue, CasesNeverEqualEachOtherAndHashByCase) {
    // Three forms of "one" that a loose comparison could mix up. Each is compared with each,
    // itself included, so equality must hold exactly where the indexes match.
    const std::vector<TelemetryValue> values = {TelemetryValue::string("1"), TelemetryValue::integer(1),
                                                TelemetryValue::boolean(true)};
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (std::size_t j = 0; j < values.size(); ++j) {
            EXPECT_EQ(values[i] == values[j], i == j) << i << " vs " << j;
        }
    }
    // The numbers 1 and true can hash alike by themselves, so the case has to go into the hash as
    // well.
    EXPECT_NE(std::hash<TelemetryValue>{}(values[1]), std::hash<TelemetryValue>{}(values[2]));
    EXPECT_EQ(std::hash<TelemetryValue>{}(TelemetryValue::integer(1)), std::hash<TelemetryValue>{}(TelemetryValue(1)));
}

TEST(TelemetryValue, ImplicitConversionsPickTheIntendedCase) {
    // A string literal converts to bool by a built-in conversion, which C++ prefers over building
    // a std::string. Without a constructor of its own for literals, "opened" could become true.
    EXPECT_EQ(TelemetryValue("opened"), TelemetryValue::string("opened"));
    EXPECT_EQ(TelemetryValue(std::string("x")), TelemetryValue::string("x"));
    EXPECT_EQ(TelemetryValue(true), TelemetryValue::boolean(true));
    EXPECT_EQ(TelemetryValue(3), TelemetryValue::integer(3));
    EXPECT_EQ(TelemetryValue(std::size_t{4}), TelemetryValue::integer(4));
}

TEST(TelemetryValue, EncodesAsABareValueAndDecodesToTheSameCase) {
    struct Case {
        TelemetryValue value;
        std::string json;
    };
    // The smallest 64-bit integer is written as a subtraction because its digits without the sign
    // do not fit a long long. The rows 7 and "7" show that the quotes alone keep the integer and
    // the string apart.
    const Case cases[] = {
        {TelemetryValue::integer(7), "7"},
        {TelemetryValue::integer(-9223372036854775807LL - 1), "-9223372036854775808"},
        {TelemetryValue::boolean(false), "false"},
        {TelemetryValue::boolean(true), "true"},
        {TelemetryValue::string("compact"), "\"compact\""},
        {TelemetryValue::string("7"), "\"7\""},
        {TelemetryValue::string(""), "\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(nlohmann::json(c.value).dump(), c.json);
        EXPECT_EQ(nlohmann::json::parse(c.json).get<TelemetryValue>(), c.value);
    }
}

TEST(TelemetryValue, WholeNumbersWithAFractionDecodeAsIntegers) {
    // The parser reads 7.0 and -2e3 as floating-point numbers, so the decoder must accept those
    // whose value is whole.
    EXPECT_EQ(nlohmann::json::parse("7.0").get<TelemetryValue>(), TelemetryValue::integer(7));
    EXPECT_EQ(nlohmann::json::parse("-2e3").get<TelemetryValue>(), TelemetryValue::integer(-2000));
}

TEST(TelemetryValue, DecodingOtherJsonRaises) {
    // The last two are whole numbers beyond the signed 64-bit range: 18446744073709551615 still
    // fits an unsigned integer, and 1e19 arrives as floating point. Both must raise rather than
    // wrap around or be cut off.
    for (const char* json : {"null", "1.5", "[1]", "{\"a\":1}", "18446744073709551615", "1e19"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW((void)nlohmann::json::parse(json).get<TelemetryValue>(), TelemetryValueDecodingError);
    }
    // The loop above already requires null to raise; this part checks the wording, which names the
    // type that was found.
    try {
        (void)nlohmann::json::parse("null").get<TelemetryValue>();
    } catch (const TelemetryValueDecodingError& error) {
        EXPECT_STREQ(error.what(),
                     "A telemetry value must be a string, an integer or a boolean, but the JSON value was null.");
    }
}

TEST(TelemetrySignal, EqualityAndHashIgnoreParameterOrder) {
    const TelemetrySignal first{"layout.tidyUp", {{"result", "placed"}, {"changedWindowCount", 2}}};
    const TelemetrySignal second{"layout.tidyUp", {{"changedWindowCount", 2}, {"result", "placed"}}};
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::hash<TelemetrySignal>{}(first), std::hash<TelemetrySignal>{}(second));

    // The parameters differ in the type of one value, 2 against "2", which is enough to make the
    // signals unequal.
    EXPECT_NE(first, (TelemetrySignal{"layout.tidyUp", {{"result", "placed"}, {"changedWindowCount", "2"}}}));
    EXPECT_NE(first, (TelemetrySignal{"layout.quick.applied", first.parameters}));
}

}  // namespace
}  // namespace torvane::telemetry_value_tests

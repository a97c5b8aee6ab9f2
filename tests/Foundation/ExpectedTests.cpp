// The stand-in `expected` (used where the standard library has none, as under clang 14) behaves
// as the standard one does for everything the code asks of it. Where the library has the real
// one, both run the same checks side by side.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/Expected.hpp"

namespace torvane::expected_tests {

namespace {

enum class Failure { refused, timedOut };

struct Compat {
    template <class T, class E>
    using Expected = torvane::compat::expected<T, E>;
    template <class E>
    static auto failure(E error) {
        // The error type is deduced from the argument, so callers name it nowhere.
        return torvane::compat::unexpected(std::move(error));
    }
    template <class E>
    using BadAccess = torvane::compat::bad_expected_access<E>;
};

#if defined(__cpp_lib_expected)
// Must offer the same names as `Compat`: a test body is compiled once per listed type, and a name
// missing from one of them breaks the build.
struct Standard {
    template <class T, class E>
    using Expected = std::expected<T, E>;
    template <class E>
    static auto failure(E error) {
        return std::unexpected(std::move(error));
    }
    template <class E>
    using BadAccess = std::bad_expected_access<E>;
};
using Implementations = ::testing::Types<Compat, Standard>;
#else
using Implementations = ::testing::Types<Compat>;
#endif

// Holds no state; it only carries the implementation, which the tests see as `TypeParam`.
template <class Implementation>
class ExpectedTest : public ::testing::Test {};

class ImplementationNames {
public:
    // GoogleTest asks for a name per listed type and uses it in place of the bare index, so a
    // failure shows which implementation it belongs to.
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, Compat> ? "Compat" : "Standard";
    }
};
TYPED_TEST_SUITE(ExpectedTest, Implementations, ImplementationNames);

TYPED_TEST(ExpectedTest, HoldsAValueOrAnError) {
    using Result = typename TypeParam::template Expected<std::string, Failure>;
    const Result value = std::string("window");
    const Result error = TypeParam::failure(Failure::timedOut);

    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(static_cast<bool>(value));
    EXPECT_EQ(*value, "window");
    EXPECT_EQ(value->size(), 6U);
    EXPECT_EQ(value.value(), "window");
    EXPECT_EQ(value.value_or("none"), "window");

    ASSERT_FALSE(error.has_value());
    EXPECT_EQ(error.error(), Failure::timedOut);
    EXPECT_EQ(error.value_or("none"), "none");
    // Not throwing is reported explicitly, and an exception of another type escapes the catch and
    // fails the test as well.
    try {
        (void)error.value();
        ADD_FAILURE() << "no exception";
    } catch (const typename TypeParam::template BadAccess<Failure>& thrown) {
        EXPECT_EQ(thrown.error(), Failure::timedOut);
    }

    EXPECT_EQ(value, std::string("window"));
    EXPECT_EQ(error, TypeParam::failure(Failure::timedOut));
    EXPECT_NE(value, error);
    EXPECT_EQ(value, Result(std::string("window")));
}

TYPED_TEST(ExpectedTest, MovesValuesThatCannotBeCopied) {
    using Result = typename TypeParam::template Expected<std::unique_ptr<int>, Failure>;
    const auto make = [](bool succeeds) -> Result {
        // Both returns convert implicitly to `Result`, one from the error wrapper and one from a
        // bare `unique_ptr`.
        if (!succeeds) return TypeParam::failure(Failure::refused);
        return std::make_unique<int>(7);
    };
    Result made = make(true);
    ASSERT_TRUE(made);
    // `std::move` picks the overload that lets the pointer be moved out; `unique_ptr` has no copy
    // to fall back on.
    std::unique_ptr<int> owned = std::move(made).value();
    EXPECT_EQ(*owned, 7);
    EXPECT_EQ(make(false).error(), Failure::refused);

    Result assigned = make(false);
    // Replaces a held error with a value, so the assignment has to switch what the object holds.
    assigned = make(true);
    EXPECT_EQ(**assigned, 7);
}

TYPED_TEST(ExpectedTest, ValueAndErrorMayShareAType) {
    using Result = typename TypeParam::template Expected<int, int>;
    const Result value = 3;
    // Same type and same number as the value, so only the wrapper marks it as an error, and the
    // two must still differ.
    const Result error = TypeParam::failure(3);
    EXPECT_TRUE(value.has_value());
    EXPECT_FALSE(error.has_value());
    EXPECT_NE(value, error);
}

}  // namespace

}  // namespace torvane::expected_tests

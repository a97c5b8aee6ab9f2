/*
 * Keeps either a value or an error in a `std::variant`, where index 0 is the value and index 1 the
 * error. `unexpected` wraps an error so that a constructor can tell it from a value, and
 * `unexpect` does the same for an error built in place. `value()` checks the state and throws
 * `bad_expected_access`, whereas `*`, `->` and `error()` leave the check to the caller.
 * Constraints on the templates keep the overloads apart and let one class serve `void` values too.
 */
#pragma once

// `std::expected`, for every compiler the project builds with. Include this instead of
// <expected>.
//
// libstdc++ 12 hides its own `std::expected` from compilers that lack C++20's conditionally
// trivial special members (clang 14, which the fuzz build uses, is one). There the small
// `torvane::compat::expected` below stands in under the standard names, with the part of the
// interface the code uses: same constructors, observers, `value_or`, comparisons and
// `bad_expected_access`. Where the library has the real one, the stand-in is only compiled (and
// tested side by side with it), never used under the standard names.

#include <version>

#if __has_include(<expected>)
#include <expected>
#endif

#include <exception>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <variant>

namespace torvane::compat {

template <class E>
class bad_expected_access;

// Defined ahead of the general template, which derives from it and needs it complete. As the
// common base it lets one handler catch a bad access whatever the error type is.
template <>
class bad_expected_access<void> : public std::exception {
public:
    const char* what() const noexcept override { return "bad access to std::expected without expected value"; }
};

template <class E>
class bad_expected_access : public bad_expected_access<void> {
public:
    explicit bad_expected_access(E error) : error_(std::move(error)) {}
    const E& error() const& noexcept { return error_; }
    E& error() & noexcept { return error_; }
    E&& error() && noexcept { return std::move(error_); }

private:
    E error_;
};

// The explicit constructor stops a bare `{}` from being taken for this tag.
struct unexpect_t {
    explicit unexpect_t() = default;
};
inline constexpr unexpect_t unexpect{};

template <class E>
class unexpected {
public:
    // Leaves out `unexpected` itself, so that copying a non-const object goes to the copy
    // constructor and does not wrap it again, and `std::in_place_t`, which belongs to the
    // constructor below.
    template <class Err = E>
        requires(!std::is_same_v<std::remove_cvref_t<Err>, unexpected> &&
                 !std::is_same_v<std::remove_cvref_t<Err>, std::in_place_t> && std::is_constructible_v<E, Err>)
    constexpr explicit unexpected(Err&& error) : error_(std::forward<Err>(error)) {}
    template <class... Args>
    constexpr explicit unexpected(std::in_place_t, Args&&... args) : error_(std::forward<Args>(args)...) {}

    constexpr const E& error() const& noexcept { return error_; }
    constexpr E& error() & noexcept { return error_; }
    constexpr E&& error() && noexcept { return std::move(error_); }

    template <class E2>
    friend constexpr bool operator==(const unexpected& left, const unexpected<E2>& right) {
        return left.error() == right.error();
    }

private:
    E error_;
};

// Lets the error type be deduced from the argument, which is taken by value, so arrays decay:
// `unexpected("late")` is an `unexpected<const char*>`, which can then convert to an
// `expected<int, std::string>`.
template <class E>
unexpected(E) -> unexpected<E>;

namespace detail {

// Matches only the bare type, so callers must strip const and references first.
template <class T>
struct isUnexpected : std::false_type {};
template <class E>
struct isUnexpected<unexpected<E>> : std::true_type {};

// Storage of the value or the error; `void` values hold nothing.
struct NoValue {
    bool operator==(const NoValue&) const = default;
};

}  // namespace detail

// Declared early because `isExpected` names it and the class's own constraints use that trait.
template <class T, class E>
class expected;

template <class T>
struct isExpected : std::false_type {};
template <class T, class E>
struct isExpected<expected<T, E>> : std::true_type {};

template <class T, class E>
class expected {
    using Stored = std::conditional_t<std::is_void_v<T>, detail::NoValue, T>;

public:
    using value_type = T;
    using error_type = E;
    using unexpected_type = unexpected<E>;

    // The alternatives are chosen by index, never by type, so `T` and `E` may be the same type, as
    // in `expected<std::string, std::string>`.
    constexpr expected()
        requires(std::is_void_v<T> || std::is_default_constructible_v<T>)
        : storage_(std::in_place_index<0>) {}

    // The default for `U` gives a braced argument a type, since none can be deduced from it. The
    // exclusions send tags, other `expected` objects and `unexpected` wrappers to the constructors
    // meant for them. The conversion is implicit only where `U` converts to the stored type
    // implicitly.
    template <class U = Stored>
        requires(!std::is_void_v<T> && !std::is_same_v<std::remove_cvref_t<U>, std::in_place_t> &&
                 !std::is_same_v<std::remove_cvref_t<U>, unexpect_t> && !isExpected<std::remove_cvref_t<U>>::value &&
                 !detail::isUnexpected<std::remove_cvref_t<U>>::value && std::is_constructible_v<Stored, U>)
    constexpr explicit(!std::is_convertible_v<U, Stored>) expected(U&& value)
        : storage_(std::in_place_index<0>, std::forward<U>(value)) {}

    template <class G>
        requires std::is_constructible_v<E, const G&>
    constexpr explicit(!std::is_convertible_v<const G&, E>) expected(const unexpected<G>& error)
        : storage_(std::in_place_index<1>, error.error()) {}
    // `std::move(error).error()` picks the rvalue overload, so the error is moved out of the
    // wrapper; the overload above copies it.
    template <class G>
        requires std::is_constructible_v<E, G>
    constexpr explicit(!std::is_convertible_v<G, E>) expected(unexpected<G>&& error)
        : storage_(std::in_place_index<1>, std::move(error).error()) {}

    template <class... Args>
    constexpr explicit expected(std::in_place_t, Args&&... args)
        : storage_(std::in_place_index<0>, std::forward<Args>(args)...) {}
    template <class... Args>
    constexpr explicit expected(unexpect_t, Args&&... args)
        : storage_(std::in_place_index<1>, std::forward<Args>(args)...) {}
    // A braced list cannot be deduced through `Args`, so it needs a parameter of its own.
    template <class U, class... Args>
    constexpr explicit expected(unexpect_t, std::initializer_list<U> list, Args&&... args)
        : storage_(std::in_place_index<1>, list, std::forward<Args>(args)...) {}

    constexpr bool has_value() const noexcept { return storage_.index() == 0; }
    constexpr explicit operator bool() const noexcept { return has_value(); }

    constexpr void value() const
        requires std::is_void_v<T>
    {
        if (!has_value()) throw bad_expected_access<E>(error());
    }
    // `Self` stands in for `T` because `const T&` would be ill-formed as soon as the class is
    // instantiated with `void`. As a template parameter it is looked at only when the member is
    // used, and the constraint then rules `void` out. The accessors below use the same device.
    template <class Self = T>
        requires(!std::is_void_v<Self>)
    constexpr const Self& value() const& {
        if (!has_value()) throw bad_expected_access<E>(error());
        return std::get<0>(storage_);
    }
    template <class Self = T>
        requires(!std::is_void_v<Self>)
    constexpr Self& value() & {
        // Copies the error into the exception, so this object keeps its own; the rvalue overload
        // below moves it instead.
        if (!has_value()) throw bad_expected_access<E>(std::as_const(error()));
        return std::get<0>(storage_);
    }
    template <class Self = T>
        requires(!std::is_void_v<Self>)
    constexpr Self&& value() && {
        if (!has_value()) throw bad_expected_access<E>(std::move(error()));
        return std::move(std::get<0>(storage_));
    }

    constexpr void operator*() const noexcept
        requires std::is_void_v<T>
    {}
    // Requires a value: `get_if` gives null when an error is held, and dereferencing that is
    // undefined. Test `has_value()` first or use `value()`.
    template <class Self = T>
        requires(!std::is_void_v<Self>)
    constexpr const Self& operator*() const& noexcept {
        return *std::get_if<0>(&storage_);
    }
    template <class Self = T>
        requires(!std::is_void_v<Self>)
    constexpr Self& operator*() & noexcept {
        return *std::get_if<0>(&storage_);
    }
    template <class Self = T>
        requires(!std::is_void_v<Self>)
    constexpr Self&& operator*() && noexcept {
        return std::move(*std::get_if<0>(&storage_));
    }
    // Gives a null pointer when an error is held, so the caller must have checked for a value.
    template <class Self = T>
        requires(!std::is_void_v<Self>)
    constexpr const Self* operator->() const noexcept {
        return std::get_if<0>(&storage_);
    }
    template <class Self = T>
        requires(!std::is_void_v<Self>)
    constexpr Self* operator->() noexcept {
        return std::get_if<0>(&storage_);
    }

    // Requires an error, the mirror of `operator*`: with a value held, `get_if<1>` gives null.
    constexpr const E& error() const& noexcept { return *std::get_if<1>(&storage_); }
    constexpr E& error() & noexcept { return *std::get_if<1>(&storage_); }
    constexpr E&& error() && noexcept { return std::move(*std::get_if<1>(&storage_)); }

    // Copies the value, or converts the fallback to the stored type: an `expected<int, E>` holding
    // an error gives 7 for `value_or(7)`. The fallback argument is evaluated by the caller in both
    // cases.
    template <class U>
        requires(!std::is_void_v<T>)
    constexpr Stored value_or(U&& fallback) const& {
        return has_value() ? **this : static_cast<Stored>(std::forward<U>(fallback));
    }
    template <class U>
        requires(!std::is_void_v<T>)
    constexpr Stored value_or(U&& fallback) && {
        // `*this` is an lvalue even in an rvalue-qualified member, so the move has to be spelled
        // out.
        return has_value() ? std::move(**this) : static_cast<Stored>(std::forward<U>(fallback));
    }
    template <class G = E>
    constexpr E error_or(G&& fallback) const& {
        return has_value() ? static_cast<E>(std::forward<G>(fallback)) : error();
    }

    // Different states are unequal, two errors compare by error, and two values by value. Two
    // `void` successes are equal, having nothing to compare. The constraint forbids comparing a
    // `void` result with one that carries a value.
    template <class T2, class E2>
        requires(std::is_void_v<T> == std::is_void_v<T2>)
    friend constexpr bool operator==(const expected& left, const expected<T2, E2>& right) {
        if (left.has_value() != right.has_value()) return false;
        if (!left.has_value()) return left.error() == right.error();
        if constexpr (std::is_void_v<T>) {
            return true;
        } else {
            return *left == *right;
        }
    }
    // An object holding an error equals no plain value. The constraint leaves `expected` and
    // `unexpected` operands to the other overloads.
    template <class U>
        requires(!std::is_void_v<T> && !isExpected<U>::value && !detail::isUnexpected<U>::value)
    friend constexpr bool operator==(const expected& left, const U& value) {
        return left.has_value() && static_cast<bool>(*left == value);
    }
    template <class G>
    friend constexpr bool operator==(const expected& left, const unexpected<G>& error) {
        return !left.has_value() && static_cast<bool>(left.error() == error.error());
    }

private:
    std::variant<Stored, E> storage_;
};

}  // namespace torvane::compat

#if !defined(__cpp_lib_expected)
namespace std {
using torvane::compat::bad_expected_access;
using torvane::compat::expected;
using torvane::compat::unexpect;
using torvane::compat::unexpect_t;
using torvane::compat::unexpected;
}  // namespace std
#endif

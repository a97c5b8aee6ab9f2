#pragma once

// Checks shared by the fuzz targets: a broken invariant aborts, so the fuzzer keeps the input.
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace torvane::fuzz {

inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Whether any floating-point number in `value` satisfies `predicate`.
template <typename Predicate>
bool anyFloat(const nlohmann::json& value, Predicate predicate) {
    if (value.is_number_float()) {
        return predicate(value.get<double>());
    }
    for (const auto& element : value) {
        if ((element.is_structured() || element.is_number_float()) && anyFloat(element, predicate)) {
            return true;
        }
    }
    return false;
}

}  // namespace torvane::fuzz

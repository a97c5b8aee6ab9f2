/*
 * Builds a record's hash by feeding its fields one after another into a running seed. The seed's
 * own bits are mixed in at each step, so the order of the fields matters.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "Foundation/Geometry.hpp"

namespace torvane {

// Folds the hash of `value` into `seed`, for hashing records field by field.
template <typename T>
void hashCombine(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

inline void hashCombine(std::size_t& seed, const Rect& rect) {
    hashCombine(seed, rect.origin.x);
    hashCombine(seed, rect.origin.y);
    hashCombine(seed, rect.size.width);
    hashCombine(seed, rect.size.height);
}

template <typename T>
void hashCombine(std::size_t& seed, const std::optional<T>& value) {
    // Hashing the presence flag first makes an empty optional change the seed too.
    hashCombine(seed, value.has_value());
    if (value) hashCombine(seed, *value);
}

template <typename T>
void hashCombine(std::size_t& seed, const std::vector<T>& values) {
    // The length marks where a list ends: {1},{2,3} and {1,2},{3} feed different sequences.
    hashCombine(seed, values.size());
    for (const auto& value : values) hashCombine(seed, value);
}

}  // namespace torvane

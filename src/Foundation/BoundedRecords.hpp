#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace torvane {

// How many of the newest records a journal of the stand-ins or a recording stand-in keeps at least:
// far more than any test or diagnostic looks back on, and few enough that a long run is flat in
// memory after a short warm-up (a record taking one entry every other switch is full after 4,000).
inline constexpr std::size_t defaultRecordCapacity = 1'000;

// Appends `record` to `records`. Once the list holds twice `capacity`, the oldest are dropped so
// that the newest `capacity` remain: a record kept for tests and diagnostics never grows without
// bound in a long run, and appending stays cheap (each record is moved at most once more).
template <typename T, typename U>
void appendBounded(std::vector<T>& records, U&& record, std::size_t capacity = defaultRecordCapacity) {
    if (capacity > 0 && records.size() >= 2 * capacity) {
        records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(capacity - 1));
    }
    records.push_back(std::forward<U>(record));
}

}  // namespace torvane

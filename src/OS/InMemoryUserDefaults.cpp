/*
 * A mutex-guarded map of settings in which null means "not set": no entry ever holds a null value,
 * so a lookup gives either a real value or nothing.
 */
#include "OS/InMemoryUserDefaults.hpp"

namespace torvane::os {

InMemoryUserDefaults::InMemoryUserDefaults(Values values) : values_(std::move(values)) {
    // Nulls in the initial values are dropped here, as `setValue` does for later ones.
    std::erase_if(values_, [](const auto& entry) { return entry.second.is_null(); });
}

std::optional<nlohmann::json> InMemoryUserDefaults::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto found = values_.find(key); found != values_.end()) return found->second;
    return std::nullopt;
}

void InMemoryUserDefaults::setValue(std::string_view key, nlohmann::json value) {
    // Must come before the lock: `removeValue` takes the same non-recursive mutex.
    if (value.is_null()) return removeValue(key);
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), std::move(value));
}

void InMemoryUserDefaults::removeValue(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
}

InMemoryUserDefaults::Values InMemoryUserDefaults::allValues() const {
    std::lock_guard lock(mutex_);
    return values_;
}

}  // namespace torvane::os

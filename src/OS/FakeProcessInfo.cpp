/*
 * Keeps the environment, home directory and boot identifier in memory, where a test can change
 * them while other threads read. Getters and setters take the same mutex, and getters return
 * copies, so a later setter call does not alter a result already handed out.
 */
#include "OS/FakeProcessInfo.hpp"

namespace torvane::os {

std::optional<std::string> FakeProcessInfo::environmentValue(std::string_view name) const {
    std::lock_guard lock(mutex_);
    if (auto found = environment_.find(name); found != environment_.end()) return found->second;
    return std::nullopt;
}

std::filesystem::path FakeProcessInfo::homeDirectory() const {
    std::lock_guard lock(mutex_);
    return home_;
}

std::optional<std::string> FakeProcessInfo::bootSessionIdentifier() const {
    std::lock_guard lock(mutex_);
    return bootSessionIdentifier_;
}

void FakeProcessInfo::setEnvironmentValue(std::string name, std::optional<std::string> value) {
    std::lock_guard lock(mutex_);
    // No value unsets the variable, so a later read gives nothing; an empty string still counts as
    // set.
    if (value) {
        environment_.insert_or_assign(std::move(name), std::move(*value));
    } else {
        environment_.erase(name);
    }
}

void FakeProcessInfo::setHomeDirectory(std::filesystem::path home) {
    std::lock_guard lock(mutex_);
    home_ = std::move(home);
}

void FakeProcessInfo::setBootSessionIdentifier(std::optional<std::string> identifier) {
    std::lock_guard lock(mutex_);
    bootSessionIdentifier_ = std::move(identifier);
}

}  // namespace torvane::os

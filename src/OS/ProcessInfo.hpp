#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::os {

// What the system reads about its own process and the machine it runs on.
class ProcessInfo {
public:
    virtual ~ProcessInfo() = default;

    // The value of an environment variable, read anew on every call; absent when unset.
    virtual std::optional<std::string> environmentValue(std::string_view name) const = 0;
    virtual std::filesystem::path homeDirectory() const = 0;
    // Identifies the current boot of the machine; changes at every reboot. Absent when it cannot
    // be read. (Uptime comes from the `Clock`, the one source of time.)
    virtual std::optional<std::string> bootSessionIdentifier() const = 0;
};

}  // namespace torvane::os

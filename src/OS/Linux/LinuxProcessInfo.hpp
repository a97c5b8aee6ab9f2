#pragma once

#include <filesystem>

#include "OS/ProcessInfo.hpp"

namespace torvane::os {

// The real process and machine, read through the C library and /proc.
class LinuxProcessInfo final : public ProcessInfo {
public:
    // The boot identifier file can be replaced for tests.
    explicit LinuxProcessInfo(std::filesystem::path bootIdentifierFile = "/proc/sys/kernel/random/boot_id");

    std::optional<std::string> environmentValue(std::string_view name) const override;
    // $HOME when set and not empty, else the home folder of the user's password entry.
    std::filesystem::path homeDirectory() const override;
    // The kernel's random boot identifier, trimmed; absent when it cannot be read or is blank.
    std::optional<std::string> bootSessionIdentifier() const override;

private:
    std::filesystem::path bootIdentifierFile_;
};

}  // namespace torvane::os

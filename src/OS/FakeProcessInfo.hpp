#pragma once

#include <map>
#include <mutex>

#include "OS/ProcessInfo.hpp"

namespace torvane::os {

// Process information set by a test. Starts with an empty environment, home "/home/tester" and
// the boot identifier "00000000-0000-0000-0000-000000000001".
class FakeProcessInfo final : public ProcessInfo {
public:
    std::optional<std::string> environmentValue(std::string_view name) const override;
    std::filesystem::path homeDirectory() const override;
    std::optional<std::string> bootSessionIdentifier() const override;

    void setEnvironmentValue(std::string name, std::optional<std::string> value);
    void setHomeDirectory(std::filesystem::path home);
    void setBootSessionIdentifier(std::optional<std::string> identifier);

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> environment_;
    std::filesystem::path home_ = "/home/tester";
    std::optional<std::string> bootSessionIdentifier_ = "00000000-0000-0000-0000-000000000001";
};

}  // namespace torvane::os

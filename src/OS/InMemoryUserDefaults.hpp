#pragma once

#include <map>
#include <mutex>

#include "OS/UserDefaults.hpp"

namespace torvane::os {

// User defaults that live as long as the object: for tests and for runs that must not persist.
class InMemoryUserDefaults final : public UserDefaults {
public:
    using Values = std::map<std::string, nlohmann::json, std::less<>>;

    InMemoryUserDefaults() = default;
    explicit InMemoryUserDefaults(Values values);

    std::optional<nlohmann::json> value(std::string_view key) const override;
    void setValue(std::string_view key, nlohmann::json value) override;
    void removeValue(std::string_view key) override;

    Values allValues() const;

private:
    mutable std::mutex mutex_;
    Values values_;
};

}  // namespace torvane::os

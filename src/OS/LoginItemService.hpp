#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>

namespace torvane::os {

// Where the program stands as an item that starts when the user logs in. The raw integers 0 to 3
// are the platform's own values.
enum class LoginItemStatus {
    notRegistered = 0,
    enabled = 1,
    // Registered, but the user must allow it (or has switched it off) in the system's settings.
    requiresApproval = 2,
    // The registration names a program that cannot be found.
    notFound = 3,
};

// "notRegistered", "enabled", "requiresApproval", "notFound".
std::string_view rawValue(LoginItemStatus status);
std::optional<LoginItemStatus> loginItemStatusFromRawValue(std::string_view text);

// The system refused to change the registration; `what()` is the system's full sentence.
class LoginItemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's own login item. Main thread; every call is synchronous.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;

    // Read afresh from the system on every call; never fails.
    virtual LoginItemStatus status() = 0;
    // Both throw `LoginItemError` when the system refuses; the registration then stays as it was.
    virtual void registerItem() = 0;
    virtual void unregisterItem() = 0;
};

}  // namespace torvane::os

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "OS/LoginItemService.hpp"

namespace torvane::os {

// A login item kept in memory, for tests: it starts not registered, registers and unregisters as
// asked, and can be told to refuse, to want the user's approval, or to change as if the user had
// changed it in the system's settings.
class SimulatedLoginItemService final : public LoginItemService {
public:
    LoginItemStatus status() override;
    void registerItem() override;
    void unregisterItem() override;

    // Every later change throws `LoginItemError` with this sentence, until given nothing.
    void refuseChanges(std::optional<std::string> message) { refusal_ = std::move(message); }
    // A registration then ends as `requiresApproval` instead of `enabled`.
    void setRequiresApproval(bool requiresApproval) { requiresApproval_ = requiresApproval; }
    // A change made outside the program.
    void setStatus(LoginItemStatus status) { status_ = status; }

    // "register" and "unregister", in the order they were asked for (refused ones too).
    const std::vector<std::string>& requests() const { return requests_; }
    int statusReads() const { return statusReads_; }

private:
    void change(std::string request, LoginItemStatus result);

    LoginItemStatus status_ = LoginItemStatus::notRegistered;
    std::optional<std::string> refusal_;
    bool requiresApproval_ = false;
    std::vector<std::string> requests_;
    int statusReads_ = 0;
};

}  // namespace torvane::os

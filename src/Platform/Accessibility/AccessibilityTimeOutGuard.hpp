#pragma once

#include <set>

#include "OS/Accessibility.hpp"

namespace torvane {

// Stands between the window provider and the accessibility stand-in during a read pass. An app that
// did not answer one call within the messaging time-out (`cannotComplete`) is not asked again
// until the pass ends: its remaining calls fail at once with the same error, so a hung app costs
// one time-out per pass instead of one per attribute of every window. Outside a pass every call
// goes through. Main thread.
class AccessibilityTimeOutGuard final : public os::Accessibility {
public:
    explicit AccessibilityTimeOutGuard(os::Accessibility& accessibility) : inner_(accessibility) {}

    // Passes nest; the outermost end forgets which apps timed out.
    void beginPass() { ++depth_; }
    // True when the outermost pass ended.
    bool endPass();
    bool hasTimedOut(os::ProcessID pid) const { return timedOut_.contains(pid); }

    os::AXElement applicationElement(os::ProcessID pid) override { return inner_.applicationElement(pid); }
    os::AXError setMessagingTimeout(const os::AXElement& element, float seconds) override {
        return inner_.setMessagingTimeout(element, seconds);
    }
    std::expected<os::AXValue, os::AXError> copyAttributeValue(const os::AXElement& element,
                                                               std::string_view attribute) override;
    // In a pass, asks only until the first time-out, as that many single reads would.
    void copyAttributeValues(const os::AXElement& element, std::span<const std::string_view> attributes,
                             std::span<std::expected<os::AXValue, os::AXError>> values, bool untilTimeOut) override;
    os::AXError setAttributeValue(const os::AXElement& element, std::string_view attribute,
                                  const os::AXValue& value) override;
    std::expected<bool, os::AXError> isAttributeSettable(const os::AXElement& element,
                                                         std::string_view attribute) override;
    os::AXError performAction(const os::AXElement& element, std::string_view action) override;
    std::expected<os::ProcessID, os::AXError> processIdentifier(const os::AXElement& element) override;
    std::expected<std::unique_ptr<os::AXObserver>, os::AXError> createObserver(os::ProcessID pid,
                                                                               os::AXObserverCallback callback) override {
        return inner_.createObserver(pid, std::move(callback));
    }

private:
    bool skips(const os::AXElement& element) const { return depth_ > 0 && timedOut_.contains(element.pid); }
    void note(const os::AXElement& element, os::AXError error) {
        if (depth_ > 0 && error == os::AXError::cannotComplete) timedOut_.insert(element.pid);
    }
    template <typename T>
    std::expected<T, os::AXError> noted(const os::AXElement& element, std::expected<T, os::AXError> result) {
        if (!result) note(element, result.error());
        return result;
    }

    os::Accessibility& inner_;
    int depth_ = 0;
    std::set<os::ProcessID> timedOut_;
};

}  // namespace torvane

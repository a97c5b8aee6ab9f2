#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "OS/Accessibility.hpp"

namespace torvane::os {

class SimulatedDesktop;
struct SimulatedApp;
struct SimulatedWindow;

// An observer of one app of the simulated desktop.
class SimulatedAXObserver final : public AXObserver {
public:
    SimulatedAXObserver(SimulatedDesktop& desktop, std::uint64_t id, ProcessID pid, std::weak_ptr<int> desktopAlive);
    ~SimulatedAXObserver() override;

    AXError addNotification(const AXElement& element, std::string_view notification) override;
    AXError removeNotification(const AXElement& element, std::string_view notification) override;

private:
    SimulatedDesktop& desktop_;
    std::uint64_t id_;
    ProcessID pid_;
    std::weak_ptr<int> desktopAlive_;
};

// The accessibility interface of the simulated desktop. Window elements are named by their app's
// pid and their element id; the application element carries no id.
class SimulatedAccessibility final : public Accessibility {
public:
    explicit SimulatedAccessibility(SimulatedDesktop& desktop) : desktop_(desktop) {}

    AXElement applicationElement(ProcessID pid) override;
    AXError setMessagingTimeout(const AXElement& element, float seconds) override;
    std::expected<AXValue, AXError> copyAttributeValue(const AXElement& element, std::string_view attribute) override;
    AXError setAttributeValue(const AXElement& element, std::string_view attribute, const AXValue& value) override;
    std::expected<bool, AXError> isAttributeSettable(const AXElement& element, std::string_view attribute) override;
    AXError performAction(const AXElement& element, std::string_view action) override;
    std::expected<ProcessID, AXError> processIdentifier(const AXElement& element) override;
    std::expected<std::unique_ptr<AXObserver>, AXError> createObserver(ProcessID pid,
                                                                       AXObserverCallback callback) override;

private:
    // The error a call on the element gives before it reaches the app, if any (no trust, no such
    // element, an app that does not answer).
    std::optional<AXError> refusal(const AXElement& element, std::string_view what);
    std::expected<AXValue, AXError> read(const AXElement& element, std::string_view attribute);
    std::expected<AXValue, AXError> readApplication(const SimulatedApp& app, std::string_view attribute);
    std::expected<AXValue, AXError> readWindow(SimulatedWindow& window, std::string_view attribute);
    AXError writeApplication(SimulatedApp& app, std::string_view attribute, const AXValue& value);
    AXError writeWindow(SimulatedWindow& window, std::string_view attribute, const AXValue& value);

    SimulatedDesktop& desktop_;
};

}  // namespace torvane::os

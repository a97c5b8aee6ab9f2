#pragma once

#include <optional>
#include <string>
#include <utility>

#include "OS/Accessibility.hpp"

namespace torvane {

// Reads and writes the app-wide switch of an app's window animations.
class WindowAnimationAttributeAccessing {
public:
    virtual ~WindowAnimationAttributeAccessing() = default;
    // The switch's value when it reads as a Boolean, and the read's result.
    virtual std::pair<std::optional<bool>, os::AXError> read(os::ProcessID pid) = 0;
    virtual os::AXError write(bool value, os::ProcessID pid) = 0;
};

// The switch as one Boolean attribute of the app's element ("AXEnhancedUserInterface"), read and
// written on a fresh application element with the usual messaging time-out.
class AXWindowAnimationAttributeClient final : public WindowAnimationAttributeAccessing {
public:
    // `accessibility` must outlive the client.
    AXWindowAnimationAttributeClient(os::Accessibility& accessibility, std::string attribute)
        : accessibility_(accessibility), attribute_(std::move(attribute)) {}

    const std::string& attribute() const { return attribute_; }

    std::pair<std::optional<bool>, os::AXError> read(os::ProcessID pid) override;
    os::AXError write(bool value, os::ProcessID pid) override;

private:
    os::AXElement applicationElement(os::ProcessID pid);

    os::Accessibility& accessibility_;
    std::string attribute_;
};

}  // namespace torvane

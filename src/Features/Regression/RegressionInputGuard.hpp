#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Features/Regression/RegressionInputEventTap.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/MainExecutor.hpp"

namespace torvane {

namespace os {
class KeyEventService;
}

// "started", "inputInUse", "tapUnavailable".
enum class RegressionInputGuardStartResult { started, inputInUse, tapUnavailable };
std::string_view rawValue(RegressionInputGuardStartResult result);

// The notice over every screen while a run holds the input.
class RegressionInputOverlayPresenting {
public:
    virtual ~RegressionInputOverlayPresenting() = default;
    virtual void show(const std::string& caseTitle, bool interceptsMouse) = 0;
    virtual void setCaseTitle(const std::string& caseTitle) = 0;
    virtual void hide() = 0;
};

// What the regression runner asks of the input guard.
class RegressionInputGuarding {
public:
    virtual ~RegressionInputGuarding() = default;
    // `stopHandler` runs on the main thread in a job of its own, never inside the tap's callback.
    virtual RegressionInputGuardStartResult start(const std::string& caseTitle, std::function<void()> stopHandler) = 0;
    // The overlay names the case that runs now; nothing while the guard is not active.
    virtual void setCaseTitle(const std::string& caseTitle) = 0;
    virtual void stop() = 0;
    virtual bool isPhysicalInputReleased() const = 0;
};

// Holds the person's keyboard and mouse for a run (`RegressionInputEventTap`) and shows the
// overlay. A run does not start while a key or mouse button is down: its release would reach an
// app in the middle of a case. Main thread.
class RegressionInputGuard final : public RegressionInputGuarding {
public:
    RegressionInputGuard(RegressionInputEventTap& tap, RegressionInputOverlayPresenting& overlay,
                         const os::KeyEventService& keyEvents, MainExecutor& mainExecutor, Logger logger);

    RegressionInputGuardStartResult start(const std::string& caseTitle, std::function<void()> stopHandler) override;
    void setCaseTitle(const std::string& caseTitle) override;
    void stop() override;
    bool isPhysicalInputReleased() const override;
    bool isActive() const { return isActive_; }

private:
    RegressionInputEventTap& tap_;
    RegressionInputOverlayPresenting& overlay_;
    const os::KeyEventService& keyEvents_;
    MainExecutor& mainExecutor_;
    Logger logger_;
    bool isActive_ = false;
};

}  // namespace torvane

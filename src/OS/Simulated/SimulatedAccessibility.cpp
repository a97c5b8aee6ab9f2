#include "OS/Simulated/SimulatedAccessibility.hpp"

#include <fmt/format.h>

#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os {

namespace {

std::string timeoutText(std::optional<float> seconds) {
    return seconds ? fmt::format("timeout={:g}", *seconds) : std::string("timeout=default");
}

std::string writeDetail(std::string_view attribute, const AXValue& value, AXError result) {
    return fmt::format("{}={} {}", attribute, describe(value), axErrorName(result));
}

bool isFrameAttribute(std::string_view attribute) {
    return attribute == AXAttribute::position || attribute == AXAttribute::size;
}

}  // namespace

// Observer ----------------------------------------------------------------------------------------

SimulatedAXObserver::SimulatedAXObserver(SimulatedDesktop& desktop, std::uint64_t id, ProcessID pid,
                                         std::weak_ptr<int> desktopAlive)
    : desktop_(desktop), id_(id), pid_(pid), desktopAlive_(std::move(desktopAlive)) {}

SimulatedAXObserver::~SimulatedAXObserver() {
    if (desktopAlive_.expired()) return;
    desktop_.observers_.erase(id_);
}

AXError SimulatedAXObserver::addNotification(const AXElement& element, std::string_view notification) {
    if (desktopAlive_.expired()) return AXError::invalidUIElementObserver;
    if (!desktop_.accessibilityTrusted_) return AXError::apiDisabled;
    if (element.pid != pid_) return AXError::illegalArgument;
    const auto fault = desktop_.observerRegistrationFaults_.find({pid_, std::string(notification)});
    if (fault != desktop_.observerRegistrationFaults_.end()) return fault->second;
    const auto* app = desktop_.findApp(pid_);
    if (!app || app->state.terminated) return AXError::invalidUIElement;
    if (app->hung || desktop_.hungElements_.contains(element)) {
        desktop_.record(DesktopEventKind::accessibilityTimedOut, pid_, std::nullopt,
                        fmt::format("{} {}", notification, timeoutText(desktop_.messagingTimeout(element))));
        return AXError::cannotComplete;
    }
    // The registration is gone once the app has quit.
    const auto registration = desktop_.observers_.find(id_);
    if (registration == desktop_.observers_.end()) return AXError::invalidUIElementObserver;
    if (!registration->second.notifications.insert({element, std::string(notification)}).second) {
        return AXError::notificationAlreadyRegistered;
    }
    return AXError::success;
}

AXError SimulatedAXObserver::removeNotification(const AXElement& element, std::string_view notification) {
    if (desktopAlive_.expired()) return AXError::invalidUIElementObserver;
    const auto registration = desktop_.observers_.find(id_);
    if (registration == desktop_.observers_.end()) return AXError::invalidUIElementObserver;
    return registration->second.notifications.erase({element, std::string(notification)}) > 0
               ? AXError::success
               : AXError::notificationNotRegistered;
}

// Calls -------------------------------------------------------------------------------------------

AXElement SimulatedAccessibility::applicationElement(ProcessID pid) { return AXElement::application(pid); }

AXError SimulatedAccessibility::setMessagingTimeout(const AXElement& element, float seconds) {
    return recordMessagingTimeout(desktop_.messagingTimeouts_, element, seconds);
}

std::optional<AXError> SimulatedAccessibility::refusal(const AXElement& element, std::string_view what) {
    if (!desktop_.accessibilityTrusted_) return AXError::apiDisabled;
    const auto* app = desktop_.findApp(element.pid);
    if (!app || app->state.terminated) return AXError::invalidUIElement;
    if (!element.isApplication() && !desktop_.findWindow(element)) return AXError::invalidUIElement;
    if (app->hung || desktop_.hungElements_.contains(element)) {
        const auto window = element.isApplication() ? std::nullopt : std::optional(desktop_.findWindow(element)->number);
        desktop_.record(DesktopEventKind::accessibilityTimedOut, element.pid, window,
                        fmt::format("{} {}", what, timeoutText(desktop_.messagingTimeout(element))));
        return AXError::cannotComplete;
    }
    return std::nullopt;
}

std::expected<AXValue, AXError> SimulatedAccessibility::copyAttributeValue(const AXElement& element,
                                                                            std::string_view attribute) {
    auto result = read(element, attribute);
    if (desktop_.journalsAttributeReads_) {
        const auto* window = element.isApplication() ? nullptr : desktop_.findWindow(element);
        desktop_.record(DesktopEventKind::attributeRead, element.pid,
                        window ? std::optional(window->number) : std::nullopt,
                        fmt::format("{} {}", attribute, axErrorName(result ? AXError::success : result.error())));
    }
    return result;
}

std::expected<AXValue, AXError> SimulatedAccessibility::read(const AXElement& element, std::string_view attribute) {
    if (const auto error = refusal(element, attribute)) return std::unexpected(*error);
    const auto fault = desktop_.attributeFaults_.find({element, std::string(attribute)});
    if (fault != desktop_.attributeFaults_.end()) {
        if (fault->second.readError) return std::unexpected(*fault->second.readError);
        if (fault->second.value) return *fault->second.value;
    }
    if (element.isApplication()) return readApplication(*desktop_.findApp(element.pid), attribute);
    return readWindow(*desktop_.findWindow(element), attribute);
}

std::expected<AXValue, AXError> SimulatedAccessibility::readApplication(const SimulatedApp& app,
                                                                         std::string_view attribute) {
    const auto windowValue = [&](std::optional<WindowID> window) -> std::expected<AXValue, AXError> {
        if (!window || !desktop_.findWindow(*window)) return std::unexpected(AXError::noValue);
        return desktop_.windowElement(*window);
    };
    if (attribute == AXAttribute::windows) {
        std::vector<AXElement> elements;
        for (const auto window : desktop_.accessibilityWindowList(app.pid)) elements.push_back(desktop_.windowElement(window));
        return elements;
    }
    if (attribute == AXAttribute::focusedWindow) return windowValue(app.focusedWindow);
    if (attribute == AXAttribute::mainWindow) return windowValue(app.mainWindow);
    if (attribute == AXAttribute::title) {
        if (!app.state.name) return std::unexpected(AXError::noValue);
        return *app.state.name;
    }
    if (attribute == AXAttribute::role) return std::string(AXRole::application);
    if (attribute == AXAttribute::frontmost) return desktop_.frontmost_ == app.pid;
    if (attribute == AXAttribute::hidden) return app.state.hidden;
    if (attribute == AXAttribute::enhancedUserInterface) {
        if (!app.state.enhancedUserInterface) return std::unexpected(AXError::attributeUnsupported);
        return *app.state.enhancedUserInterface;
    }
    return std::unexpected(AXError::attributeUnsupported);
}

std::expected<AXValue, AXError> SimulatedAccessibility::readWindow(SimulatedWindow& window, std::string_view attribute) {
    desktop_.settle(window);
    const auto& state = window.state;
    const auto optionalText = [](const std::optional<std::string>& text) -> std::expected<AXValue, AXError> {
        if (!text) return std::unexpected(AXError::noValue);
        return *text;
    };
    const auto* app = desktop_.findApp(window.owner);
    if (attribute == AXAttribute::title) return optionalText(state.title);
    if (attribute == AXAttribute::role) return optionalText(state.role);
    if (attribute == AXAttribute::subrole) return optionalText(state.subrole);
    if (attribute == AXAttribute::identifier) return optionalText(state.identifier);
    if (attribute == AXAttribute::minimized) return state.minimized;
    if (attribute == AXAttribute::document) {
        if (!state.document) return std::unexpected(AXError::noValue);
        if (state.documentIsURL) return AXURL{*state.document};
        return *state.document;
    }
    if (attribute == AXAttribute::position) return state.frame.origin;
    if (attribute == AXAttribute::size) return state.frame.size;
    if (attribute == AXAttribute::main) return app->mainWindow == window.number;
    if (attribute == AXAttribute::focused) return app->focusedWindow == window.number;
    return std::unexpected(AXError::attributeUnsupported);
}

AXError SimulatedAccessibility::setAttributeValue(const AXElement& element, std::string_view attribute,
                                                  const AXValue& value) {
    if (const auto error = refusal(element, attribute)) return *error;
    auto* window = element.isApplication() ? nullptr : desktop_.findWindow(element);
    AXError result = AXError::success;
    const auto fault = desktop_.attributeFaults_.find({element, std::string(attribute)});
    if (fault != desktop_.attributeFaults_.end() && fault->second.writeError) {
        result = *fault->second.writeError;
    } else if (window) {
        result = writeWindow(*window, attribute, value);
    } else {
        result = writeApplication(*desktop_.findApp(element.pid), attribute, value);
    }
    const auto kind = window && isFrameAttribute(attribute) ? DesktopEventKind::frameWritten
                                                            : DesktopEventKind::attributeWritten;
    desktop_.record(kind, element.pid, window ? std::optional(window->number) : std::nullopt,
                    writeDetail(attribute, value, result));
    return result;
}

AXError SimulatedAccessibility::writeApplication(SimulatedApp& app, std::string_view attribute, const AXValue& value) {
    if (attribute == AXAttribute::focusedWindow || attribute == AXAttribute::mainWindow) {
        const auto* target = std::get_if<AXElement>(&value);
        if (!target || target->pid != app.pid) return AXError::illegalArgument;
        const auto* window = desktop_.findWindow(*target);
        if (!window) return AXError::illegalArgument;
        // An app whose focus does not stick answers as if it obeyed.
        if (!app.focusSticks) return AXError::success;
        if (attribute == AXAttribute::focusedWindow) {
            desktop_.setFocusedWindow(app, window->number);
        } else {
            desktop_.setMainWindow(app, window->number);
        }
        return AXError::success;
    }
    const auto* flag = std::get_if<bool>(&value);
    if (attribute == AXAttribute::enhancedUserInterface) {
        if (!app.state.enhancedUserInterface) return AXError::attributeUnsupported;
        if (!flag) return AXError::illegalArgument;
        app.state.enhancedUserInterface = *flag;
        return AXError::success;
    }
    if (attribute == AXAttribute::frontmost) {
        if (!flag) return AXError::illegalArgument;
        if (*flag) desktop_.bringForward(app.pid, false, std::nullopt);
        return AXError::success;
    }
    if (attribute == AXAttribute::hidden) {
        if (!flag) return AXError::illegalArgument;
        if (*flag) {
            desktop_.hideApp(app.pid);
        } else if (app.state.hidden) {
            app.state.hidden = false;
            desktop_.record(DesktopEventKind::unhidden, app.pid);
        }
        return AXError::success;
    }
    return AXError::attributeUnsupported;
}

AXError SimulatedAccessibility::writeWindow(SimulatedWindow& window, std::string_view attribute, const AXValue& value) {
    auto& app = desktop_.requireApp(window.owner);
    if (attribute == AXAttribute::position) {
        const auto* origin = std::get_if<Point>(&value);
        if (!origin) return AXError::illegalArgument;
        if (!window.state.movable || window.state.refusesFrameWrites) return AXError::cannotComplete;
        desktop_.writeFrame(window, *origin, std::nullopt);
        return AXError::success;
    }
    if (attribute == AXAttribute::size) {
        const auto* size = std::get_if<Size>(&value);
        if (!size) return AXError::illegalArgument;
        if (!window.state.resizable || window.state.refusesFrameWrites) return AXError::cannotComplete;
        desktop_.writeFrame(window, std::nullopt, *size);
        return AXError::success;
    }
    const auto* flag = std::get_if<bool>(&value);
    if (attribute == AXAttribute::minimized) {
        if (!flag) return AXError::illegalArgument;
        if (*flag && window.state.refusesMinimizing) return AXError::cannotComplete;
        desktop_.setMinimized(window, *flag);
        return AXError::success;
    }
    if (attribute == AXAttribute::main || attribute == AXAttribute::focused) {
        if (!flag) return AXError::illegalArgument;
        if (*flag && app.focusSticks) {
            if (attribute == AXAttribute::main) {
                desktop_.setMainWindow(app, window.number);
            } else {
                desktop_.setFocusedWindow(app, window.number);
            }
        }
        return AXError::success;
    }
    return AXError::attributeUnsupported;
}

std::expected<bool, AXError> SimulatedAccessibility::isAttributeSettable(const AXElement& element,
                                                                          std::string_view attribute) {
    if (const auto error = refusal(element, attribute)) return std::unexpected(*error);
    if (element.isApplication()) {
        const auto& app = *desktop_.findApp(element.pid);
        if (attribute == AXAttribute::focusedWindow || attribute == AXAttribute::mainWindow ||
            attribute == AXAttribute::frontmost || attribute == AXAttribute::hidden) {
            return true;
        }
        if (attribute == AXAttribute::enhancedUserInterface) {
            if (!app.state.enhancedUserInterface) return std::unexpected(AXError::attributeUnsupported);
            return true;
        }
        if (attribute == AXAttribute::windows || attribute == AXAttribute::title || attribute == AXAttribute::role) {
            return false;
        }
        return std::unexpected(AXError::attributeUnsupported);
    }
    const auto& window = *desktop_.findWindow(element);
    if (attribute == AXAttribute::position) return window.state.movable;
    if (attribute == AXAttribute::size) return window.state.resizable;
    if (attribute == AXAttribute::minimized || attribute == AXAttribute::main || attribute == AXAttribute::focused) {
        return true;
    }
    if (attribute == AXAttribute::title || attribute == AXAttribute::role || attribute == AXAttribute::subrole ||
        attribute == AXAttribute::identifier || attribute == AXAttribute::document) {
        return false;
    }
    return std::unexpected(AXError::attributeUnsupported);
}

AXError SimulatedAccessibility::performAction(const AXElement& element, std::string_view action) {
    if (const auto error = refusal(element, action)) return *error;
    auto* window = element.isApplication() ? nullptr : desktop_.findWindow(element);
    AXError result = AXError::actionUnsupported;
    // A refused write of the action's name stands for a refused action.
    const auto fault = desktop_.attributeFaults_.find({element, std::string(action)});
    if (fault != desktop_.attributeFaults_.end() && fault->second.writeError) {
        result = *fault->second.writeError;
    } else if (window && action == AXAction::raise) {
        auto& app = desktop_.requireApp(window->owner);
        desktop_.raiseWindow(window->number);
        desktop_.record(DesktopEventKind::windowRaised, app.pid, window->number);
        if (app.focusSticks) {
            desktop_.setMainWindow(app, window->number);
            if (desktop_.frontmost_ == app.pid) desktop_.setFocusedWindow(app, window->number);
        }
        result = AXError::success;
    }
    desktop_.record(DesktopEventKind::actionPerformed, element.pid, window ? std::optional(window->number) : std::nullopt,
                    fmt::format("{} {}", action, axErrorName(result)));
    return result;
}

std::expected<ProcessID, AXError> SimulatedAccessibility::processIdentifier(const AXElement& element) {
    const auto* app = desktop_.findApp(element.pid);
    if (!app || app->state.terminated) return std::unexpected(AXError::invalidUIElement);
    if (!element.isApplication() && !desktop_.findWindow(element)) return std::unexpected(AXError::invalidUIElement);
    return element.pid;
}

std::expected<std::unique_ptr<AXObserver>, AXError> SimulatedAccessibility::createObserver(ProcessID pid,
                                                                                           AXObserverCallback callback) {
    if (!desktop_.accessibilityTrusted_) return std::unexpected(AXError::apiDisabled);
    if (pid <= 0 || !callback) return std::unexpected(AXError::illegalArgument);
    const auto fault = desktop_.observerCreationFaults_.find(pid);
    if (fault != desktop_.observerCreationFaults_.end()) return std::unexpected(fault->second);
    const auto id = desktop_.nextObserverID_++;
    desktop_.observers_[id] = SimulatedDesktop::ObserverRegistration{pid, std::move(callback), {}};
    return std::make_unique<SimulatedAXObserver>(desktop_, id, pid, desktop_.alive_);
}

}  // namespace torvane::os

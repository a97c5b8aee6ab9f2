#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "OS/Accessibility.hpp"
#include "OS/X11/X11WindowProperties.hpp"

namespace torvane::os {

class X11Desktop;

// Watches one app's windows through the X server's events.
class X11AXObserver final : public AXObserver {
public:
    X11AXObserver(X11Desktop& desktop, std::uint64_t id, ProcessID pid, std::weak_ptr<int> desktopAlive);
    ~X11AXObserver() override;

    AXError addNotification(const AXElement& element, std::string_view notification) override;
    AXError removeNotification(const AXElement& element, std::string_view notification) override;

private:
    X11Desktop& desktop_;
    std::uint64_t id_;
    ProcessID pid_;
    std::weak_ptr<int> desktopAlive_;
};

// Other apps' windows as accessibility elements. A window element is named by its app's pid and an
// element id the desktop gives the window (small numbers, counted per process, never reused); the
// application element carries none. An app's "AXWindows" holds its windows on the current desktop
// (or on every desktop) front to back, then its minimized ones, like the platform's list: windows
// on other desktops are reached through elements made from remote tokens. Attributes:
// application: "AXWindows", "AXFocusedWindow", "AXMainWindow", "AXTitle", "AXRole", "AXFrontmost",
// "AXHidden"; window: "AXTitle", "AXRole", "AXSubrole", "AXIdentifier" ("WM_WINDOW_ROLE"),
// "AXMinimized", "AXPosition", "AXSize" (the frame with the window manager's decorations, in the
// top-left space of the primary display), "AXMain", "AXFocused". Writes and "AXRaise" are carried
// out by the window manager and answered once it has acted, or `cannotComplete` after the
// element's messaging time-out.
class X11Accessibility final : public Accessibility {
public:
    explicit X11Accessibility(X11Desktop& desktop) : desktop_(desktop) {}

    AXElement applicationElement(ProcessID pid) override;
    AXError setMessagingTimeout(const AXElement& element, float seconds) override;
    std::expected<AXValue, AXError> copyAttributeValue(const AXElement& element, std::string_view attribute) override;
    // A window's attributes answered from one look at its record, each as it would be alone.
    void copyAttributeValues(const AXElement& element, std::span<const std::string_view> attributes,
                             std::span<std::expected<AXValue, AXError>> values, bool untilTimeOut) override;
    AXError setAttributeValue(const AXElement& element, std::string_view attribute, const AXValue& value) override;
    std::expected<bool, AXError> isAttributeSettable(const AXElement& element, std::string_view attribute) override;
    AXError performAction(const AXElement& element, std::string_view action) override;
    std::expected<ProcessID, AXError> processIdentifier(const AXElement& element) override;
    std::expected<std::unique_ptr<AXObserver>, AXError> createObserver(ProcessID pid,
                                                                       AXObserverCallback callback) override;

    // Called by the desktop: posts the notification to every observer registered for it (on the
    // element itself or on its app's element).
    void deliver(ProcessID pid, std::string_view notification, const AXElement& element);

private:
    friend class X11AXObserver;
    bool serverGone();
    // Registered notifications by element, then name; found by a name in place, with no text made.
    struct NotificationOrder {
        using is_transparent = void;
        template <typename Left, typename Right>
        bool operator()(const Left& left, const Right& right) const {
            if (left.first != right.first) return left.first < right.first;
            return std::string_view(left.second) < std::string_view(right.second);
        }
    };
    struct Registration {
        ProcessID pid = 0;
        AXObserverCallback callback;
        std::set<std::pair<AXElement, std::string>, NotificationOrder> notifications;
    };

    enum class WindowAttribute : std::uint8_t;
    static WindowAttribute windowAttributeOf(std::string_view attribute);
    static unsigned windowPartsOf(WindowAttribute attribute);

    std::expected<AXValue, AXError> readApplication(ProcessID pid, std::string_view attribute);
    // An attribute of a window from its record, which holds at least the parts the attribute is
    // answered from (null when it is answered without).
    std::expected<AXValue, AXError> answerWindow(const AXElement& element, xcb_window_t number,
                                                 const X11WindowProperties* properties, WindowAttribute attribute);
    AXError writeApplication(ProcessID pid, std::string_view attribute, const AXValue& value);
    AXError writeWindow(const AXElement& element, std::string_view attribute, const AXValue& value);

    X11Desktop& desktop_;
    std::map<std::uint64_t, Registration> observers_;
    // The observers of each app, so a notification looks at its app's only.
    std::map<ProcessID, std::set<std::uint64_t>> observersByPID_;
    std::uint64_t nextObserverID_ = 1;
};

}  // namespace torvane::os

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string_view>

#include "Foundation/Expected.hpp"
#include "OS/AXElement.hpp"
#include "OS/AXError.hpp"
#include "OS/AXValue.hpp"
#include "OS/AccessibilityNames.hpp"

namespace torvane::os {

// Delivered on the main thread: the element the notification is about (for a focus change, the
// newly focused window) and the notification's name.
using AXObserverCallback = std::function<void(const AXElement& element, std::string_view notification)>;

// Watches one app's elements for notifications. Destroying it stops every delivery, including
// one already on its way.
class AXObserver {
public:
    virtual ~AXObserver() = default;

    // `notificationAlreadyRegistered` for a pair added before; `illegalArgument` for an element
    // of another app.
    virtual AXError addNotification(const AXElement& element, std::string_view notification) = 0;
    virtual AXError removeNotification(const AXElement& element, std::string_view notification) = 0;
};

// Other apps' interface elements: reading and writing their attributes, performing actions,
// observing notifications. Calls are synchronous, made on the main thread, and each one waits at
// most the element's messaging time-out for an app that does not answer (the result is then
// `cannotComplete`). Without accessibility trust every call gives `apiDisabled`.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // The element of the app itself, whether or not such a process exists; calls on it fail
    // later when it does not.
    virtual AXElement applicationElement(ProcessID pid) = 0;
    // How long calls to this element wait for its app, in seconds; 0 restores the default.
    virtual AXError setMessagingTimeout(const AXElement& element, float seconds) = 0;

    // A value of the attribute's own type; `noValue` when the attribute has none,
    // `attributeUnsupported` when the element has no such attribute.
    virtual std::expected<AXValue, AXError> copyAttributeValue(const AXElement& element,
                                                               std::string_view attribute) = 0;
    // Several attributes of one element, in the order asked, each answer written to the same place
    // in `values` (as long as `attributes`): what as many `copyAttributeValue` calls would answer.
    // With `untilTimeOut`, the attributes after one that timed out (`cannotComplete`) are not
    // asked and answer the same, so an app that does not answer is waited for once. A desktop
    // that finds the element once for all of them saves the lookup of every further read.
    virtual void copyAttributeValues(const AXElement& element, std::span<const std::string_view> attributes,
                                     std::span<std::expected<AXValue, AXError>> values, bool untilTimeOut);
    virtual AXError setAttributeValue(const AXElement& element, std::string_view attribute,
                                      const AXValue& value) = 0;
    virtual std::expected<bool, AXError> isAttributeSettable(const AXElement& element,
                                                             std::string_view attribute) = 0;
    virtual AXError performAction(const AXElement& element, std::string_view action) = 0;

    // `invalidUIElement` when the element's app is gone.
    virtual std::expected<ProcessID, AXError> processIdentifier(const AXElement& element) = 0;

    // An observer for the elements of one app; its callback runs on the main thread.
    virtual std::expected<std::unique_ptr<AXObserver>, AXError> createObserver(ProcessID pid,
                                                                               AXObserverCallback callback) = 0;
};

// Whether a read of several attributes stops after this answer: with `untilTimeOut`, once one
// timed out, the rest (from `next` on) are not asked and answer as timed out too.
inline bool stopsAfterTimeOut(std::span<std::expected<AXValue, AXError>> values, std::size_t next, bool untilTimeOut) {
    const auto& answer = values[next - 1];
    if (!untilTimeOut || answer || answer.error() != AXError::cannotComplete) return false;
    for (auto& rest : values.subspan(next)) rest = std::unexpected(AXError::cannotComplete);
    return true;
}

inline void Accessibility::copyAttributeValues(const AXElement& element, std::span<const std::string_view> attributes,
                                              std::span<std::expected<AXValue, AXError>> values, bool untilTimeOut) {
    for (std::size_t index = 0; index < attributes.size(); ++index) {
        values[index] = copyAttributeValue(element, attributes[index]);
        if (stopsAfterTimeOut(values, index + 1, untilTimeOut)) return;
    }
}

// Records a messaging time-out the way every desktop keeps them: per element, 0 restoring the
// default, a negative one refused. `Timeouts` maps elements to seconds (ordered or hashed).
template <typename Timeouts>
AXError recordMessagingTimeout(Timeouts& timeouts, const AXElement& element, float seconds) {
    if (seconds < 0) return AXError::illegalArgument;
    if (seconds == 0) {
        timeouts.erase(element);
    } else {
        timeouts[element] = seconds;
    }
    return AXError::success;
}

}  // namespace torvane::os

/*
 * Answers accessibility calls from the records of a simulated desktop, with faults that can be set
 * to make calls fail. Reads and writes of attributes, and actions, first pass reach, which refuses
 * for lack of trust, a missing app or window, or a hang. After that a fault set for the attribute
 * goes before the real state. Writes hand focus, minimizing and frames to activation_ and frames_,
 * and their results are journaled. Observers are kept here by id, while the SimulatedAXObserver
 * given to the caller holds only that id and a token telling whether the desktop still exists.
 */
#include "OS/Simulated/SimulatedAccessibility.hpp"

#include <fmt/format.h>

#include "OS/Simulated/SimulatedActivation.hpp"
#include "OS/Simulated/SimulatedDeferredWork.hpp"
#include "OS/Simulated/SimulatedDesktopRecords.hpp"
#include "OS/Simulated/SimulatedPermissions.hpp"
#include "OS/Simulated/SimulatedWindowFrames.hpp"

namespace torvane::os {

namespace {

// The g format drops trailing zeros, so 0.5 gives "timeout=0.5" and 2 gives "timeout=2". "default"
// means that no time-out was set for the element.
std::string timeoutText(std::optional<float> seconds) {
    return seconds ? fmt::format("timeout={:g}", *seconds) : std::string("timeout=default");
}

// Gives the journal detail of a write, for example "AXSize=size(800, 600) success". The value is
// the one asked for, which need not be the one the window ends up with.
std::string writeDetail(std::string_view attribute, const AXValue& value, AXError result) {
    return fmt::format("{}={} {}", attribute, describe(value), axErrorName(result));
}

// Decides whether a window write is journaled as frameWritten or as attributeWritten.
bool isFrameAttribute(std::string_view attribute) {
    return attribute == AXAttribute::position || attribute == AXAttribute::size;
}

}  // namespace

// Observer ----------------------------------------------------------------------------------------

SimulatedAXObserver::SimulatedAXObserver(SimulatedAccessibility& accessibility, std::uint64_t id, ProcessID pid,
                                         std::weak_ptr<int> desktopAlive)
    : accessibility_(accessibility), id_(id), pid_(pid), desktopAlive_(std::move(desktopAlive)) {}

// accessibility_ is a plain reference, so it may be used only while the desktop lives. An observer
// may outlive the desktop and then has nothing left to drop.
SimulatedAXObserver::~SimulatedAXObserver() {
    if (desktopAlive_.expired()) return;
    accessibility_.dropObserver(id_);
}

// The token is tested before accessibility_ is touched, since the reference dangles once the
// desktop is gone. A late call gets an error instead.
AXError SimulatedAXObserver::addNotification(const AXElement& element, std::string_view notification) {
    if (desktopAlive_.expired()) return AXError::invalidUIElementObserver;
    return accessibility_.registerNotification(id_, pid_, element, notification);
}

AXError SimulatedAXObserver::removeNotification(const AXElement& element, std::string_view notification) {
    if (desktopAlive_.expired()) return AXError::invalidUIElementObserver;
    return accessibility_.unregisterNotification(id_, element, notification);
}

// The order of the checks decides which error a caller sees: trust first, then an element of
// another app, then a fault set for the registration, and only then the state of the app and of
// the observer.
AXError SimulatedAccessibility::registerNotification(std::uint64_t observer, ProcessID pid, const AXElement& element,
                                                     std::string_view notification) {
    if (!permissions_.isAccessibilityTrusted()) return AXError::apiDisabled;
    if (element.pid != pid) return AXError::illegalArgument;
    // Looked up by app and notification name, not by element, so the fault holds for every element
    // of the app. It also applies when the app is gone or hung.
    const auto fault = observerRegistrationFaults_.find({pid, std::string(notification)});
    if (fault != observerRegistrationFaults_.end()) return fault->second;
    const auto* app = records_.findApp(pid);
    if (!app || app->state.terminated) return AXError::invalidUIElement;
    if (isHung(*app, element)) {
        // No window is journaled, even if the element is one; the detail holds the notification
        // and the time-out in force.
        records_.record(DesktopEventKind::accessibilityTimedOut, pid, std::nullopt,
                        fmt::format("{} {}", notification, timeoutText(messagingTimeout(element))));
        return AXError::cannotComplete;
    }
    // The registration is gone once the app has quit.
    const auto registration = observers_.find(observer);
    if (registration == observers_.end()) return AXError::invalidUIElementObserver;
    // The set holds pairs of element and name. The same notification on another element is a
    // registration of its own, and only an exact repeat is refused.
    if (!registration->second.notifications.insert({element, std::string(notification)}).second) {
        return AXError::notificationAlreadyRegistered;
    }
    return AXError::success;
}

// Asks neither for trust nor whether the app is hung, so a notification can be removed in either
// state. Erasing returns the number of pairs removed, where 0 means it was not registered.
AXError SimulatedAccessibility::unregisterNotification(std::uint64_t observer, const AXElement& element,
                                                       std::string_view notification) {
    const auto registration = observers_.find(observer);
    if (registration == observers_.end()) return AXError::invalidUIElementObserver;
    return registration->second.notifications.erase({element, std::string(notification)}) > 0
               ? AXError::success
               : AXError::notificationNotRegistered;
}

// Only registrations on the application element are looked at, while the callback receives the
// element that changed, such as a window. Callbacks are posted rather than called here: one may
// create or destroy observers, which would alter observers_ during this loop, and would run in the
// midst of the change being reported.
void SimulatedAccessibility::notify(ProcessID pid, std::string_view notification, const AXElement& element) {
    const auto applicationElement = AXElement::application(pid);
    for (const auto& [id, registration] : observers_) {
        if (registration.pid != pid || !registration.notifications.contains({applicationElement, std::string(notification)})) {
            continue;
        }
        // The observer may be gone, or have dropped the notification, by the time this runs.
        // (`id = id`: clang before 16 cannot capture a structured binding by name.)
        later_.post([this, id = id, element, name = std::string(notification)] {
            // Looked up again by id, because a reference to the registration taken when posting
            // could dangle by now. Ids are not reused, so a stale one cannot reach a newer
            // observer.
            const auto found = observers_.find(id);
            if (found == observers_.end()) return;
            if (!found->second.notifications.contains({AXElement::application(found->second.pid), name})) return;
            // Called through a copy: the callback may destroy its own observer, which would take
            // the stored function away while it runs.
            const auto callback = found->second.callback;
            callback(element, name);
        });
    }
}

// Observer objects for the app may live on in their owners' hands. With the registration erased,
// their later calls return invalidUIElementObserver, and notifications already posted find nothing
// to call.
void SimulatedAccessibility::forgetApp(ProcessID pid) {
    std::erase_if(observers_, [&](const auto& item) { return item.second.pid == pid; });
}

// A hung app makes all its elements hang; a hung element leaves the rest of the app answering.
bool SimulatedAccessibility::isHung(const SimulatedApp& app, const AXElement& element) const {
    return app.hung || hungElements_.contains(element);
}

// Looks at this very element only: a time-out set on the application element is not reported for
// its windows.
std::optional<float> SimulatedAccessibility::messagingTimeout(const AXElement& element) const {
    const auto found = messagingTimeouts_.find(element);
    if (found == messagingTimeouts_.end()) return std::nullopt;
    return found->second;
}

// Faults ------------------------------------------------------------------------------------------

void SimulatedAccessibility::setAppHung(ProcessID pid, bool hung) {
    // No window changes here, but what reads of the app's windows return does, so the change is
    // reported for them as well.
    records_.app(pid).hung = hung;
    records_.changes().ownerWindowsChanged(pid);
}

void SimulatedAccessibility::setElementHung(const AXElement& element, bool hung) {
    // Reported for the element's app, whether or not the call alters the set of hung elements.
    records_.changes().ownerWindowsChanged(element.pid);
    if (hung) {
        hungElements_.insert(element);
    } else {
        hungElements_.erase(element);
    }
}

void SimulatedAccessibility::failAttributeRead(const AXElement& element, std::string_view attribute, AXError error) {
    // The entry is made on first use and shared by read errors, write errors and overridden
    // values, so setting one of them for an attribute keeps the others.
    attributeFaults_[{element, std::string(attribute)}].readError = error;
    records_.changes().ownerWindowsChanged(element.pid);
}

void SimulatedAccessibility::failAttributeWrite(const AXElement& element, std::string_view attribute, AXError error) {
    // The name may also be that of an action: performAction looks for a write error under it.
    attributeFaults_[{element, std::string(attribute)}].writeError = error;
    records_.changes().ownerWindowsChanged(element.pid);
}

void SimulatedAccessibility::overrideAttribute(const AXElement& element, std::string_view attribute, AXValue value) {
    // Only reads see the override. Writes still reach the real state, but reading back goes on
    // giving this value. A read error set for the same attribute goes before it.
    attributeFaults_[{element, std::string(attribute)}].value = std::move(value);
    records_.changes().ownerWindowsChanged(element.pid);
}

void SimulatedAccessibility::clearAttributeFaults() {
    // Drops read errors, write errors and overrides of all elements at once. Hung apps and
    // elements and the observer faults stay as they are.
    attributeFaults_.clear();
    records_.changes().everyOwnerWindowsChanged();
}

// When false, writes of the focused or main window are answered with success but change nothing,
// and raising a window leaves both as they were. What reads return is not altered by the flag
// itself, so no change is reported.
void SimulatedAccessibility::setFocusSticks(ProcessID pid, bool sticks) { records_.app(pid).focusSticks = sticks; }

// Held by number alone, so the app need not be running yet. A later call for the same pid replaces
// the error.
void SimulatedAccessibility::failObserverCreation(ProcessID pid, AXError error) { observerCreationFaults_[pid] = error; }

void SimulatedAccessibility::failObserverRegistration(ProcessID pid, std::string_view notification, AXError error) {
    // Applies when a notification is registered; creating the observer still succeeds unless
    // failObserverCreation was used too.
    observerRegistrationFaults_[{pid, std::string(notification)}] = error;
}

const SimulatedAccessibility::AttributeFault* SimulatedAccessibility::attributeFault(const AXElement& element,
                                                                                     std::string_view attribute) const {
    // Faults are for the few tests that set them: other reads make no key to look for.
    if (attributeFaults_.empty()) return nullptr;
    // The result points into attributeFaults_ and must not be kept across clearAttributeFaults. An
    // entry may hold only some of the faults, so callers test the field they need.
    const auto fault = attributeFaults_.find({element, std::string(attribute)});
    return fault == attributeFaults_.end() ? nullptr : &fault->second;
}

// Calls -------------------------------------------------------------------------------------------

AXElement SimulatedAccessibility::applicationElement(ProcessID pid) { return AXElement::application(pid); }

// The time-out serves only as text in the journal: a hung element fails at once, without any
// waiting.
AXError SimulatedAccessibility::setMessagingTimeout(const AXElement& element, float seconds) {
    return recordMessagingTimeout(messagingTimeouts_, element, seconds);
}

// The gate that reads, writes and actions share. `what` names the attribute or action and is used
// only to journal a time-out. In the result the window is null for an application element and set
// for any other. It refers to the records directly, so it is meant for use within the call, not
// for keeping.
std::expected<SimulatedAccessibility::Reached, AXError> SimulatedAccessibility::reach(const AXElement& element,
                                                                                      std::string_view what) {
    if (!permissions_.isAccessibilityTrusted()) return std::unexpected(AXError::apiDisabled);
    auto* app = records_.findApp(element.pid);
    if (!app || app->state.terminated) return std::unexpected(AXError::invalidUIElement);
    // Null can mean an application element or a window that no longer exists; the next check tells
    // the two apart.
    auto* window = element.isApplication() ? nullptr : records_.findWindow(element);
    if (!element.isApplication() && !window) return std::unexpected(AXError::invalidUIElement);
    // Tested last, so a missing app or window is invalid rather than timed out, and no time-out is
    // journaled for it.
    if (isHung(*app, element)) {
        records_.record(DesktopEventKind::accessibilityTimedOut, element.pid,
                        window ? std::optional(window->number) : std::nullopt,
                        fmt::format("{} {}", what, timeoutText(messagingTimeout(element))));
        return std::unexpected(AXError::cannotComplete);
    }
    return Reached{*app, window};
}

// For callers that need only the error. Once it returns nothing, the app, and the window if the
// element is one, are known to exist, which is why those callers dereference their own lookups
// without a test.
std::optional<AXError> SimulatedAccessibility::refusal(const AXElement& element, std::string_view what) {
    if (const auto reached = reach(element, what); !reached) return reached.error();
    return std::nullopt;
}

// Inlined into the single read, which stays as cheap as it was before reads could come several
// at a time.
[[gnu::always_inline]] inline std::expected<AXValue, AXError> SimulatedAccessibility::answer(
    const AXElement& element, const Reached& reached, std::string_view attribute) {
    // A read error goes before an overridden value, and both go before the real state. An entry
    // with only a write error falls through, so an attribute can refuse writes and still read
    // normally.
    if (const auto* fault = attributeFault(element, attribute)) {
        if (fault->readError) return std::unexpected(*fault->readError);
        if (fault->value) return *fault->value;
    }
    if (!reached.window) return readApplication(reached.app, attribute);
    return readWindow(*reached.window, attribute);
}

std::expected<AXValue, AXError> SimulatedAccessibility::copyAttributeValue(const AXElement& element,
                                                                            std::string_view attribute) {
    auto result = read(element, attribute);
    // The window is looked up a second time only when reads are journaled. It may be missing, as
    // after a read of a closed window, and is then left out of the record.
    if (journalsAttributeReads_) {
        journalRead(element, element.isApplication() ? nullptr : records_.findWindow(element), attribute, result);
    }
    return result;
}

// Reaches the element once and answers all attributes from that, instead of once for each.
// `values` must have room for as many results as there are attributes, and each result stands at
// its attribute's index.
void SimulatedAccessibility::copyAttributeValues(const AXElement& element, std::span<const std::string_view> attributes,
                                                 std::span<std::expected<AXValue, AXError>> values, bool untilTimeOut) {
    // Needed before the calls to front, which are undefined on an empty span.
    if (attributes.empty()) return;
    const auto reached = reach(element, attributes.front());
    // Refused reads are asked one by one, so each is refused (and journaled) as it would be alone.
    if (!reached) {
        // The first attribute has already been refused by reach above, which also journaled any
        // time-out. Its result is stored directly, since asking again would journal the same
        // time-out twice.
        values.front() = std::unexpected(reached.error());
        if (journalsAttributeReads_) {
            journalRead(element, element.isApplication() ? nullptr : records_.findWindow(element), attributes.front(),
                        values.front());
        }
        if (stopsAfterTimeOut(values, 1, untilTimeOut)) return;
        // The qualified name picks the base class's version; a plain call would come back to this
        // one. Both spans skip the first entry, which is already answered.
        Accessibility::copyAttributeValues(element, attributes.subspan(1), values.subspan(1), untilTimeOut);
        return;
    }
    for (std::size_t index = 0; index < attributes.size(); ++index) {
        // An error fills only its own place, so an unsupported attribute does not keep the
        // following ones from being read.
        values[index] = answer(element, *reached, attributes[index]);
        if (journalsAttributeReads_) journalRead(element, reached->window, attributes[index], values[index]);
        if (stopsAfterTimeOut(values, index + 1, untilTimeOut)) return;
    }
}

// Journals the attribute and the outcome but not the value, for example "AXTitle success".
void SimulatedAccessibility::journalRead(const AXElement& element, const SimulatedWindow* window,
                                         std::string_view attribute, const std::expected<AXValue, AXError>& result) {
    records_.record(DesktopEventKind::attributeRead, element.pid, window ? std::optional(window->number) : std::nullopt,
                    fmt::format("{} {}", attribute, axErrorName(result ? AXError::success : result.error())));
}

std::expected<AXValue, AXError> SimulatedAccessibility::read(const AXElement& element, std::string_view attribute) {
    // Reached once: every read of a listing comes this way.
    const auto reached = reach(element, attribute);
    if (!reached) return std::unexpected(reached.error());
    return answer(element, *reached, attribute);
}

std::expected<AXValue, AXError> SimulatedAccessibility::readApplication(const SimulatedApp& app,
                                                                         std::string_view attribute) {
    // The app may have no such window, or may remember the number of one that no longer exists.
    // Both give noValue, so a caller never receives an element for a missing window.
    const auto windowValue = [&](std::optional<WindowID> window) -> std::expected<AXValue, AXError> {
        if (!window || !records_.findWindow(*window)) return std::unexpected(AXError::noValue);
        return records_.windowElement(*window);
    };
    if (attribute == AXAttribute::windows) {
        std::vector<AXElement> elements;
        for (const auto window : records_.accessibilityWindowList(app.pid)) elements.push_back(records_.windowElement(window));
        return elements;
    }
    if (attribute == AXAttribute::focusedWindow) return windowValue(app.focusedWindow);
    if (attribute == AXAttribute::mainWindow) return windowValue(app.mainWindow);
    // A missing name is noValue: the attribute exists but is empty. A missing
    // enhancedUserInterface below is attributeUnsupported, as if the app did not know the
    // attribute.
    if (attribute == AXAttribute::title) {
        if (!app.state.name) return std::unexpected(AXError::noValue);
        return *app.state.name;
    }
    if (attribute == AXAttribute::role) return std::string(AXRole::application);
    if (attribute == AXAttribute::frontmost) return records_.frontmost() == app.pid;
    if (attribute == AXAttribute::hidden) return app.state.hidden;
    if (attribute == AXAttribute::enhancedUserInterface) {
        if (!app.state.enhancedUserInterface) return std::unexpected(AXError::attributeUnsupported);
        return *app.state.enhancedUserInterface;
    }
    return std::unexpected(AXError::attributeUnsupported);
}

std::expected<AXValue, AXError> SimulatedAccessibility::readWindow(SimulatedWindow& window, std::string_view attribute) {
    // Comes before any field is read, so that a frame write whose delay has passed shows in the
    // position and size. This is also why a read takes the window as non-const.
    frames_.settle(window);
    const auto& state = window.state;
    // Only absent text is noValue; an empty string is returned as a value.
    const auto optionalText = [](const std::optional<std::string>& text) -> std::expected<AXValue, AXError> {
        if (!text) return std::unexpected(AXError::noValue);
        return *text;
    };
    if (attribute == AXAttribute::title) return optionalText(state.title);
    if (attribute == AXAttribute::role) return optionalText(state.role);
    if (attribute == AXAttribute::subrole) return optionalText(state.subrole);
    if (attribute == AXAttribute::identifier) return optionalText(state.identifier);
    if (attribute == AXAttribute::minimized) return state.minimized;
    // The same stored text is returned as one of two types, so readers have to handle a URL as
    // well as a string.
    if (attribute == AXAttribute::document) {
        if (!state.document) return std::unexpected(AXError::noValue);
        if (state.documentIsURL) return AXURL{*state.document};
        return *state.document;
    }
    if (attribute == AXAttribute::position) return state.frame.origin;
    if (attribute == AXAttribute::size) return state.frame.size;
    // Only these two ask the app: the reads of a listing do not look it up again.
    if (attribute == AXAttribute::main) return records_.app(window.owner).mainWindow == window.number;
    // An app without a focused window compares unequal to any number, so the answer is false
    // rather than an error.
    if (attribute == AXAttribute::focused) return records_.app(window.owner).focusedWindow == window.number;
    return std::unexpected(AXError::attributeUnsupported);
}

// A write goes through the gate, then a possible fault, then the app or window. Whatever came of
// it is journaled last, after any events the write itself caused. Calls refused at the gate are
// not journaled as writes; a hang leaves only its time-out record.
AXError SimulatedAccessibility::setAttributeValue(const AXElement& element, std::string_view attribute,
                                                  const AXValue& value) {
    if (const auto error = refusal(element, attribute)) return *error;
    auto* window = element.isApplication() ? nullptr : records_.findWindow(element);
    AXError result = AXError::success;
    const auto* fault = attributeFault(element, attribute);
    // The error replaces the write altogether, so the state stays untouched.
    if (fault && fault->writeError) {
        result = *fault->writeError;
    } else if (window) {
        result = writeWindow(*window, attribute, value);
    } else {
        result = writeApplication(*records_.findApp(element.pid), attribute, value);
    }
    // A position or size written to an application element is journaled as attributeWritten, since
    // there is no window whose frame it could be.
    const auto kind = window && isFrameAttribute(attribute) ? DesktopEventKind::frameWritten
                                                            : DesktopEventKind::attributeWritten;
    records_.record(kind, element.pid, window ? std::optional(window->number) : std::nullopt,
                    writeDetail(attribute, value, result));
    return result;
}

// An attribute that the app has but that is given a value of the wrong type yields
// illegalArgument; a name not handled here yields attributeUnsupported.
AXError SimulatedAccessibility::writeApplication(SimulatedApp& app, std::string_view attribute, const AXValue& value) {
    if (attribute == AXAttribute::focusedWindow || attribute == AXAttribute::mainWindow) {
        const auto* target = std::get_if<AXElement>(&value);
        // An app can focus only its own windows. This and the lookup below come before focusSticks
        // is considered, so a bad target is an error even for an app that ignores focus writes.
        if (!target || target->pid != app.pid) return AXError::illegalArgument;
        const auto* window = records_.findWindow(*target);
        if (!window) return AXError::illegalArgument;
        // An app whose focus does not stick answers as if it obeyed.
        if (!app.focusSticks) return AXError::success;
        if (attribute == AXAttribute::focusedWindow) {
            activation_.setFocusedWindow(app, window->number);
        } else {
            activation_.setMainWindow(app, window->number);
        }
        return AXError::success;
    }
    // Null when the value is not a boolean. Each branch below tests it before use.
    const auto* flag = std::get_if<bool>(&value);
    if (attribute == AXAttribute::enhancedUserInterface) {
        if (!app.state.enhancedUserInterface) return AXError::attributeUnsupported;
        if (!flag) return AXError::illegalArgument;
        app.state.enhancedUserInterface = *flag;
        return AXError::success;
    }
    // Writing false succeeds without effect: an app gives up the front only when another one takes
    // it.
    if (attribute == AXAttribute::frontmost) {
        if (!flag) return AXError::illegalArgument;
        if (*flag) activation_.bringForward(app.pid, false, std::nullopt);
        return AXError::success;
    }
    if (attribute == AXAttribute::hidden) {
        if (!flag) return AXError::illegalArgument;
        if (*flag) {
            // Un-hiding only clears the flag and journals it; the app is not brought forward.
            // Writing false to an app that is not hidden succeeds and leaves no unhidden record.
            activation_.hideApp(app.pid);
        } else if (app.state.hidden) {
            app.state.hidden = false;
            records_.record(DesktopEventKind::unhidden, app.pid);
        }
        return AXError::success;
    }
    return AXError::attributeUnsupported;
}

AXError SimulatedAccessibility::writeWindow(SimulatedWindow& window, std::string_view attribute, const AXValue& value) {
    auto& app = records_.app(window.owner);
    if (attribute == AXAttribute::position) {
        const auto* origin = std::get_if<Point>(&value);
        if (!origin) return AXError::illegalArgument;
        // An immovable window and one that refuses frame writes fail alike here.
        // isAttributeSettable tells them apart: it answers false for the first and true for the
        // second.
        if (!window.state.movable || window.state.refusesFrameWrites) return AXError::cannotComplete;
        // Only the origin is given, so the size is left out of this write. Success means that the
        // write was accepted; a window with a settling time shows the new frame later.
        frames_.write(window, *origin, std::nullopt);
        return AXError::success;
    }
    if (attribute == AXAttribute::size) {
        const auto* size = std::get_if<Size>(&value);
        if (!size) return AXError::illegalArgument;
        // Size depends on resizable where position depends on movable, so a window may accept one
        // and refuse the other.
        if (!window.state.resizable || window.state.refusesFrameWrites) return AXError::cannotComplete;
        frames_.write(window, std::nullopt, *size);
        return AXError::success;
    }
    const auto* flag = std::get_if<bool>(&value);
    if (attribute == AXAttribute::minimized) {
        if (!flag) return AXError::illegalArgument;
        // Only minimizing can be refused. Writing false goes through, so such a window can still
        // be brought back.
        if (*flag && window.state.refusesMinimizing) return AXError::cannotComplete;
        activation_.setMinimized(window, *flag);
        return AXError::success;
    }
    if (attribute == AXAttribute::main || attribute == AXAttribute::focused) {
        if (!flag) return AXError::illegalArgument;
        // Writing false, or writing to an app whose focus does not stick, is answered with success
        // and changes nothing. Callers have to read the attribute back to learn whether it took.
        if (*flag && app.focusSticks) {
            if (attribute == AXAttribute::main) {
                activation_.setMainWindow(app, window.number);
            } else {
                activation_.setFocusedWindow(app, window.number);
            }
        }
        return AXError::success;
    }
    return AXError::attributeUnsupported;
}

// Tells three cases apart: true for what can be written, false for what is known but only
// readable, and an error for unknown names. Attribute faults are not consulted, so a write set to
// fail is still announced as settable.
std::expected<bool, AXError> SimulatedAccessibility::isAttributeSettable(const AXElement& element,
                                                                          std::string_view attribute) {
    if (const auto error = refusal(element, attribute)) return std::unexpected(*error);
    if (element.isApplication()) {
        const auto& app = *records_.findApp(element.pid);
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
    const auto& window = *records_.findWindow(element);
    // refusesFrameWrites is left out on purpose of the two frame answers: such a window says it
    // can be moved and resized, and only the write itself fails.
    if (attribute == AXAttribute::position) return window.state.movable;
    if (attribute == AXAttribute::size) return window.state.resizable;
    if (attribute == AXAttribute::focused) return !window.state.refusesKeyboardFocus;
    if (attribute == AXAttribute::minimized || attribute == AXAttribute::main) return true;
    if (attribute == AXAttribute::title || attribute == AXAttribute::role || attribute == AXAttribute::subrole ||
        attribute == AXAttribute::identifier || attribute == AXAttribute::document) {
        return false;
    }
    return std::unexpected(AXError::attributeUnsupported);
}

// Raising a window is the one action carried out; any other ends as actionUnsupported unless a
// fault gives another error. Past the gate, failures are journaled like successes.
AXError SimulatedAccessibility::performAction(const AXElement& element, std::string_view action) {
    if (const auto error = refusal(element, action)) return *error;
    auto* window = element.isApplication() ? nullptr : records_.findWindow(element);
    AXError result = AXError::actionUnsupported;
    // A refused write of the action's name stands for a refused action.
    const auto* fault = attributeFault(element, action);
    if (fault && fault->writeError) {
        result = *fault->writeError;
    } else if (window && action == AXAction::raise) {
        auto& app = records_.app(window->owner);
        // The window is raised whether or not the app's focus sticks. If it sticks, the window
        // also becomes the main one, but it becomes the focused one only when its app is
        // frontmost. Raising a window of a background app thus leaves that app's focused window
        // alone.
        records_.raise(window->number);
        records_.record(DesktopEventKind::windowRaised, app.pid, window->number);
        if (app.focusSticks) {
            activation_.setMainWindow(app, window->number);
            if (records_.frontmost() == app.pid) activation_.setFocusedWindow(app, window->number);
        }
        result = AXError::success;
    }
    // Written after the effects, so a successful raise shows windowRaised first and
    // actionPerformed second.
    records_.record(DesktopEventKind::actionPerformed, element.pid, window ? std::optional(window->number) : std::nullopt,
                    fmt::format("{} {}", action, axErrorName(result)));
    return result;
}

// The pid comes from the element itself; the lookups only make sure that the app and window still
// exist. Neither trust nor a hang matters, so this answers where a read of the same element would
// fail.
std::expected<ProcessID, AXError> SimulatedAccessibility::processIdentifier(const AXElement& element) {
    const auto* app = records_.findApp(element.pid);
    if (!app || app->state.terminated) return std::unexpected(AXError::invalidUIElement);
    if (!element.isApplication() && !records_.findWindow(element)) return std::unexpected(AXError::invalidUIElement);
    return element.pid;
}

std::expected<std::unique_ptr<AXObserver>, AXError> SimulatedAccessibility::createObserver(ProcessID pid,
                                                                                           AXObserverCallback callback) {
    if (!permissions_.isAccessibilityTrusted()) return std::unexpected(AXError::apiDisabled);
    // Only the form of the pid is checked. An observer can be created for an app that does not
    // run; registering a notification is what then fails.
    if (pid <= 0 || !callback) return std::unexpected(AXError::illegalArgument);
    const auto fault = observerCreationFaults_.find(pid);
    if (fault != observerCreationFaults_.end()) return std::unexpected(fault->second);
    // Counts upwards and is never set back here, so an id left over from a dropped observer names
    // no other one.
    const auto id = nextObserverID_++;
    // The callback lives in this registration, not in the object returned. Destroying that object,
    // or the app quitting, ends delivery.
    observers_[id] = ObserverRegistration{pid, std::move(callback), {}};
    // The caller owns the observer and must keep it for as long as it wants notifications. The
    // token from later_ lets it notice that the desktop has gone first.
    return std::make_unique<SimulatedAXObserver>(*this, id, pid, later_.alive());
}

}  // namespace torvane::os

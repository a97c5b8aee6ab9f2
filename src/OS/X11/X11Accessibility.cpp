/*
 * Answers accessibility reads, writes and actions on apps and windows from what the desktop
 * tracks, and passes window notifications on to observers. Reads, writes and actions let the
 * desktop catch up, then refuse if the server connection has failed or the app is unknown, and
 * only then look at the element and attribute. A single read goes through the batch read, which
 * gathers the record parts it needs before answering. Observers share two maps, one by observer id
 * and one by app, which `createObserver` fills, `deliver` reads and the observer's destructor
 * clears, so both must change together.
 */
#include "OS/X11/X11Accessibility.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "OS/X11/X11Desktop.hpp"

namespace torvane::os {

namespace {

// The names `addNotification` accepts. `deliver` passes a view from this list to callbacks that
// run later, so a notification that is not listed here can be neither registered nor delivered.
constexpr std::array<std::string_view, 9> knownNotifications{
    AXNotification::focusedWindowChanged, AXNotification::mainWindowChanged,    AXNotification::windowCreated,
    AXNotification::elementDestroyed,     AXNotification::windowMoved,          AXNotification::windowResized,
    AXNotification::titleChanged,         AXNotification::windowMiniaturized,   AXNotification::windowDeminiaturized,
};

// The order of the tests decides: a floating window that is also modal stays a floating window,
// while a modal window of any other kind is a dialog even if its kind does not say so.
std::string_view subroleOf(X11WindowKind kind, bool modal) {
    if (kind == X11WindowKind::floating) return AXSubrole::floatingWindow;
    if (kind == X11WindowKind::dialog || modal) return AXSubrole::dialog;
    return AXSubrole::standardWindow;
}

}  // namespace

// What a window is asked, told once from the attribute's name: a batch of reads compares each
// name once, not again for every step of its answer.
enum class X11Accessibility::WindowAttribute : std::uint8_t {
    role, mainOrFocused, title, subrole, identifier, minimized, position, size, unsupported
};

X11Accessibility::WindowAttribute X11Accessibility::windowAttributeOf(std::string_view attribute) {
    if (attribute == AXAttribute::title) return WindowAttribute::title;
    if (attribute == AXAttribute::role) return WindowAttribute::role;
    if (attribute == AXAttribute::subrole) return WindowAttribute::subrole;
    if (attribute == AXAttribute::minimized) return WindowAttribute::minimized;
    if (attribute == AXAttribute::position) return WindowAttribute::position;
    if (attribute == AXAttribute::size) return WindowAttribute::size;
    if (attribute == AXAttribute::identifier) return WindowAttribute::identifier;
    if (attribute == AXAttribute::main || attribute == AXAttribute::focused) return WindowAttribute::mainOrFocused;
    return WindowAttribute::unsupported;
}

// The parts of a window's record an attribute is answered from; none for those answered without
// it ("AXRole", "AXMain", "AXFocused") and those a window does not have.
unsigned X11Accessibility::windowPartsOf(WindowAttribute attribute) {
    switch (attribute) {
        case WindowAttribute::title: return X11WindowPart::title;
        case WindowAttribute::subrole: return X11WindowPart::kind | X11WindowPart::state;
        case WindowAttribute::identifier: return X11WindowPart::role;
        case WindowAttribute::minimized: return X11WindowPart::state;
        case WindowAttribute::position:
        case WindowAttribute::size: return X11WindowPart::frame;
        case WindowAttribute::role:
        case WindowAttribute::mainOrFocused:
        case WindowAttribute::unsupported: return 0;
    }
    return 0;
}

// Observer ----------------------------------------------------------------------------------------

X11AXObserver::X11AXObserver(X11Desktop& desktop, std::uint64_t id, ProcessID pid, std::weak_ptr<int> desktopAlive)
    : desktop_(desktop), id_(id), pid_(pid), desktopAlive_(std::move(desktopAlive)) {}

// Takes the observer out of both maps. The check comes first because `desktop_` is a plain
// reference, which must not be touched once the desktop is gone. Calls already posted for this
// observer then find no registration and do nothing.
X11AXObserver::~X11AXObserver() {
    if (desktopAlive_.expired()) return;
    auto& accessibility = desktop_.accessibility_;
    accessibility.observers_.erase(id_);
    if (const auto ids = accessibility.observersByPID_.find(pid_); ids != accessibility.observersByPID_.end()) {
        ids->second.erase(id_);
        if (ids->second.empty()) accessibility.observersByPID_.erase(ids);
    }
}

// Registers one pair of element and name. The element must belong to the observer's app and be
// either the application element or a window the desktop still knows; registering on the
// application element covers the app's windows too, as `deliver` looks for both.
AXError X11AXObserver::addNotification(const AXElement& element, std::string_view notification) {
    if (desktopAlive_.expired()) return AXError::invalidUIElementObserver;
    if (element.pid != pid_) return AXError::illegalArgument;
    if (std::ranges::find(knownNotifications, notification) == knownNotifications.end()) {
        return AXError::notificationUnsupported;
    }
    if (!desktop_.apps_.findApp(pid_)) return AXError::invalidUIElement;
    if (!element.isApplication() && !desktop_.findWindow(element)) return AXError::invalidUIElement;
    auto& registrations = desktop_.accessibility_.observers_;
    const auto registration = registrations.find(id_);
    if (registration == registrations.end()) return AXError::invalidUIElementObserver;
    if (!registration->second.notifications.insert({element, std::string(notification)}).second) {
        return AXError::notificationAlreadyRegistered;
    }
    return AXError::success;
}

// Unlike adding, this does not ask whether the app or window still exists, so a registration can
// be dropped after its window has closed. A pair that was never added erases nothing and gives
// `notificationNotRegistered`.
AXError X11AXObserver::removeNotification(const AXElement& element, std::string_view notification) {
    if (desktopAlive_.expired()) return AXError::invalidUIElementObserver;
    auto& registrations = desktop_.accessibility_.observers_;
    const auto registration = registrations.find(id_);
    if (registration == registrations.end()) return AXError::invalidUIElementObserver;
    return registration->second.notifications.erase({element, std::string(notification)}) > 0
               ? AXError::success
               : AXError::notificationNotRegistered;
}

void X11Accessibility::deliver(ProcessID pid, std::string_view notification, const AXElement& element) {
    const auto ids = observersByPID_.find(pid);
    if (ids == observersByPID_.end()) return;
    const std::pair<const AXElement&, std::string_view> onElement{element, notification};
    const AXElement application = AXElement::application(pid);
    const std::pair<const AXElement&, std::string_view> onApplication{application, notification};
    for (const auto id : ids->second) {
        const auto registration = observers_.find(id);
        if (registration == observers_.end()) continue;
        const auto& notifications = registration->second.notifications;
        // One test for both registrations: an observer registered on the window and on its app
        // gets one call, not two.
        if (!notifications.contains(onElement) && !notifications.contains(onApplication)) continue;
        // Only known notifications are registered: the call carries the name's constant, not a copy.
        const std::string_view name = *std::ranges::find(knownNotifications, notification);
        // Looked up again when it runs: a registration removed meanwhile hears nothing.
        desktop_.executor_.post([this, id, alive = std::weak_ptr<int>(desktop_.alive_), element, name] {
            // `this` goes away with the desktop, so the desktop must be known to be alive before
            // `observers_` is read.
            if (!alive.lock()) return;
            const auto found = observers_.find(id);
            if (found == observers_.end()) return;
            // A copy, because the callback may destroy its own observer; that erases the
            // registration, and the stored function must not vanish while it runs.
            const auto callback = found->second.callback;
            callback(element, name);
        });
    }
}

// Calls -------------------------------------------------------------------------------------------

// What the desktop last saw of a server that went away would answer from memory (a window already
// on top, already minimized), so nothing is answered once it is gone.
bool X11Accessibility::serverGone() { return desktop_.connection().hasFailed(); }

AXElement X11Accessibility::applicationElement(ProcessID pid) { return AXElement::application(pid); }

AXError X11Accessibility::setMessagingTimeout(const AXElement& element, float seconds) {
    return desktop_.messagingTimeouts_.set(element, seconds);
}

std::expected<AXValue, AXError> X11Accessibility::copyAttributeValue(const AXElement& element,
                                                                      std::string_view attribute) {
    // One attribute is a batch of one: a window's record is looked at once either way.
    std::expected<AXValue, AXError> value = std::unexpected(AXError::cannotComplete);
    // Views of the two locals as batches of one: the answer lands in `value`, whose first error is
    // replaced because the batch is not empty.
    copyAttributeValues(element, std::span(&attribute, 1), std::span(&value, 1), false);
    return value;
}

std::expected<AXValue, AXError> X11Accessibility::readApplication(ProcessID pid, std::string_view attribute) {
    if (attribute == AXAttribute::windows) {
        // Keeps the order of `appWindows` within each group: with A shown, B minimized, C shown
        // and D on another desktop, the list is A, C, B.
        const auto windows = desktop_.appWindows(pid);
        const auto properties =
            desktop_.readWindows(windows, X11WindowPart::desktop | X11WindowPart::state);
        std::vector<AXElement> shown;
        std::vector<AXElement> minimized;
        for (const auto& window : properties) {
            const auto* tracked = desktop_.findWindow(window.window);
            // A window may have closed between the listing and the read; it is left out rather
            // than failing the whole list.
            if (!window.exists || !tracked) continue;
            // Tested before `isShown`, so a minimized window is listed whichever desktop it is on.
            if (window.hidden) {
                minimized.push_back(desktop_.elementOf(*tracked));
            } else if (desktop_.isShown(window)) {
                shown.push_back(desktop_.elementOf(*tracked));
            }
        }
        shown.insert(shown.end(), minimized.begin(), minimized.end());
        return shown;
    }
    if (attribute == AXAttribute::focusedWindow || attribute == AXAttribute::mainWindow) {
        const auto window = desktop_.focusedWindowOf(pid);
        const auto* tracked = window ? desktop_.findWindow(*window) : nullptr;
        if (!tracked) return std::unexpected(AXError::noValue);
        return desktop_.elementOf(*tracked);
    }
    if (attribute == AXAttribute::title) return desktop_.apps_.findApp(pid)->name;
    if (attribute == AXAttribute::role) return std::string(AXRole::application);
    if (attribute == AXAttribute::frontmost) return desktop_.apps_.frontmostApp() == pid;
    if (attribute == AXAttribute::hidden) {
        const auto* app = desktop_.apps_.findApp(pid);
        return app && desktop_.apps_.isHidden(*app);
    }
    return std::unexpected(AXError::attributeUnsupported);
}

std::expected<AXValue, AXError> X11Accessibility::answerWindow(const AXElement& element, xcb_window_t number,
                                                               const X11WindowProperties* properties,
                                                               WindowAttribute attribute) {
    // Answered before the record is touched: a batch that asks for these alone needs no parts, and
    // `properties` is then null. They are therefore answered without the check that the window
    // exists in its record.
    switch (attribute) {
        case WindowAttribute::role: return std::string(AXRole::window);
        // An empty optional equals no number, so an app without a focused window answers false.
        case WindowAttribute::mainOrFocused: return desktop_.focusedWindowOf(element.pid) == number;
        case WindowAttribute::unsupported: return std::unexpected(AXError::attributeUnsupported);
        default: break;
    }
    // From here on `properties` is not null, since each remaining attribute has added at least one
    // part to the batch.
    if (!properties->exists) return std::unexpected(AXError::invalidUIElement);
    switch (attribute) {
        case WindowAttribute::title:
            if (!properties->title) return std::unexpected(AXError::noValue);
            return *properties->title;
        case WindowAttribute::subrole: return std::string(subroleOf(properties->kind, properties->modal));
        case WindowAttribute::identifier:
            if (!properties->role) return std::unexpected(AXError::noValue);
            return *properties->role;
        case WindowAttribute::minimized: return properties->hidden;
        default: break;
    }
    // The position or the size.
    if (!properties->frame) return std::unexpected(AXError::noValue);
    const Rect frame = desktop_.coordinates().rootToWindowServer(*properties->frame);
    if (attribute == WindowAttribute::position) return frame.origin;
    return frame.size;
}

// Fills `values` by index, so it must be at least as long as `attributes`. Errors that concern the
// whole element go into each slot; an unsupported or absent attribute fails in its own slot and
// leaves the others alone.
void X11Accessibility::copyAttributeValues(const AXElement& element, std::span<const std::string_view> attributes,
                                           std::span<std::expected<AXValue, AXError>> values, bool untilTimeOut) {
    if (attributes.empty()) return;
    desktop_.catchUp();
    const auto refuseAll = [&](AXError error) {
        for (std::size_t index = 0; index < attributes.size(); ++index) values[index] = std::unexpected(error);
    };
    if (serverGone()) return refuseAll(AXError::cannotComplete);
    if (!desktop_.apps_.findApp(element.pid)) return refuseAll(AXError::invalidUIElement);
    if (element.isApplication()) {
        for (std::size_t index = 0; index < attributes.size(); ++index) {
            values[index] = readApplication(element.pid, attributes[index]);
            if (stopsAfterTimeOut(values, index + 1, untilTimeOut)) return;
        }
        return;
    }
    const auto* tracked = desktop_.findWindow(element);
    if (!tracked) return refuseAll(AXError::invalidUIElement);
    const auto number = tracked->window;
    // Each name told once; a batch of the usual size needs no list made for it.
    constexpr std::size_t heldKinds = 8;
    std::array<WindowAttribute, heldKinds> held{};
    std::vector<WindowAttribute> more;
    if (attributes.size() > heldKinds) more.resize(attributes.size());
    // Three attributes use the first three places of `held`; nine make `more` hold all nine.
    // Either way `kinds` has one place per attribute.
    const std::span<WindowAttribute> kinds =
        attributes.size() > heldKinds ? std::span(more) : std::span(held).first(attributes.size());
    // Every part any of them is answered from, read (or found held) once: the parts nobody asked
    // for change no answer.
    unsigned parts = 0;
    // Title, position and size together need the title and frame parts, with the frame counted
    // once; role and focused together need none.
    for (std::size_t index = 0; index < attributes.size(); ++index) {
        kinds[index] = windowAttributeOf(attributes[index]);
        parts |= windowPartsOf(kinds[index]);
    }
    // Points at the desktop's own record instead of copying it; null means that no answer below
    // will need one.
    const auto* properties = parts == 0 ? nullptr : &desktop_.loadedWindow(number, parts);
    for (std::size_t index = 0; index < attributes.size(); ++index) {
        values[index] = answerWindow(element, number, properties, kinds[index]);
        if (stopsAfterTimeOut(values, index + 1, untilTimeOut)) return;
    }
}

AXError X11Accessibility::setAttributeValue(const AXElement& element, std::string_view attribute, const AXValue& value) {
    desktop_.catchUp();
    if (serverGone()) return AXError::cannotComplete;
    if (!desktop_.apps_.findApp(element.pid)) return AXError::invalidUIElement;
    if (element.isApplication()) return writeApplication(element.pid, attribute, value);
    return writeWindow(element, attribute, value);
}

// Writes to an app. A wrong value type gives `illegalArgument`, and a step the desktop does not
// report as done gives `cannotComplete`. `writeWindow` also comes here to make a window the
// focused one.
AXError X11Accessibility::writeApplication(ProcessID pid, std::string_view attribute, const AXValue& value) {
    const auto deadline = desktop_.messagingTimeouts_.deadlineFor(AXElement::application(pid));
    if (attribute == AXAttribute::focusedWindow || attribute == AXAttribute::mainWindow) {
        const auto* target = std::get_if<AXElement>(&value);
        if (!target || target->pid != pid) return AXError::illegalArgument;
        const auto* window = desktop_.findWindow(*target);
        // The element written to is the app, which exists; the unknown window is only the value,
        // hence `illegalArgument` and not `invalidUIElement`.
        if (!window) return AXError::illegalArgument;
        // Like the platform: an app that is not active only takes note of its new main window,
        // which it focuses when it is next activated; an active one focuses it now.
        if (desktop_.apps_.frontmostApp() != pid) {
            desktop_.apps_.findApp(pid)->mainWindow = window->window;
            return AXError::success;
        }
        return desktop_.activateWindow(window->window, deadline) ? AXError::success : AXError::cannotComplete;
    }
    // Null for any value that is not a bool. Each branch tests it itself, so read-only and unknown
    // attributes get their own errors whatever the type.
    const auto* flag = std::get_if<bool>(&value);
    if (attribute == AXAttribute::frontmost) {
        if (!flag) return AXError::illegalArgument;
        if (!*flag) return AXError::success;
        return desktop_.activateApp(pid, false, deadline) ? AXError::success : AXError::cannotComplete;
    }
    if (attribute == AXAttribute::hidden) {
        if (!flag) return AXError::illegalArgument;
        const bool done = *flag ? desktop_.hideApp(pid, deadline) : desktop_.unhideApp(pid, deadline);
        return done ? AXError::success : AXError::cannotComplete;
    }
    // Known but read-only names are told apart from unknown ones. `isAttributeSettable` answers
    // false for the same three, so the two lists must stay in step.
    if (attribute == AXAttribute::windows || attribute == AXAttribute::title || attribute == AXAttribute::role) {
        return AXError::illegalArgument;
    }
    return AXError::attributeUnsupported;
}

AXError X11Accessibility::writeWindow(const AXElement& element, std::string_view attribute, const AXValue& value) {
    const auto* tracked = desktop_.findWindow(element);
    if (!tracked) return AXError::invalidUIElement;
    const auto number = tracked->window;
    const auto deadline = desktop_.messagingTimeouts_.deadlineFor(element);
    const auto result = [](bool done) { return done ? AXError::success : AXError::cannotComplete; };
    if (attribute == AXAttribute::position) {
        const auto* origin = std::get_if<Point>(&value);
        if (!origin) return AXError::illegalArgument;
        // The opposite conversion to the one in `answerWindow`: callers give window-server
        // coordinates, and the move is made in root ones. The empty size leaves the size as it is.
        return result(desktop_.moveResize(number, desktop_.coordinates().windowServerToRoot(*origin), std::nullopt, deadline));
    }
    if (attribute == AXAttribute::size) {
        const auto* size = std::get_if<Size>(&value);
        if (!size) return AXError::illegalArgument;
        // A window of fixed size is refused here without asking for a resize;
        // `isAttributeSettable` reads the same hints, so both agree.
        if (!desktop_.readWindow(number, X11WindowPart::sizeHints).isResizable()) return AXError::cannotComplete;
        return result(desktop_.moveResize(number, std::nullopt, *size, deadline));
    }
    const auto* flag = std::get_if<bool>(&value);
    if (attribute == AXAttribute::minimized) {
        if (!flag) return AXError::illegalArgument;
        return result(desktop_.setMinimized(number, *flag, deadline));
    }
    if (attribute == AXAttribute::main || attribute == AXAttribute::focused) {
        if (!flag) return AXError::illegalArgument;
        if (!*flag) return AXError::success;
        // Handled as a write of this window to its app's focused window, so the rule for inactive
        // apps holds here too: the window is noted now and focused when the app is activated.
        return writeApplication(element.pid, AXAttribute::focusedWindow, element);
    }
    if (attribute == AXAttribute::title || attribute == AXAttribute::role || attribute == AXAttribute::subrole ||
        attribute == AXAttribute::identifier) {
        return AXError::illegalArgument;
    }
    return AXError::attributeUnsupported;
}

// Three kinds of answer: true or false for attributes the element has, an error for names it does
// not know or elements that are gone. Only size and focus depend on the window itself and read its
// record.
std::expected<bool, AXError> X11Accessibility::isAttributeSettable(const AXElement& element, std::string_view attribute) {
    desktop_.catchUp();
    if (serverGone()) return std::unexpected(AXError::cannotComplete);
    if (!desktop_.apps_.findApp(element.pid)) return std::unexpected(AXError::invalidUIElement);
    if (element.isApplication()) {
        if (attribute == AXAttribute::focusedWindow || attribute == AXAttribute::mainWindow ||
            attribute == AXAttribute::frontmost || attribute == AXAttribute::hidden) {
            return true;
        }
        if (attribute == AXAttribute::windows || attribute == AXAttribute::title || attribute == AXAttribute::role) {
            return false;
        }
        return std::unexpected(AXError::attributeUnsupported);
    }
    const auto* tracked = desktop_.findWindow(element);
    if (!tracked) return std::unexpected(AXError::invalidUIElement);
    if (attribute == AXAttribute::size) {
        const auto properties = desktop_.readWindow(tracked->window, X11WindowPart::sizeHints);
        if (!properties.exists) return std::unexpected(AXError::invalidUIElement);
        return properties.isResizable();
    }
    if (attribute == AXAttribute::focused) {
        // A window whose hints refuse input never takes the keyboard focus (`X11InputHint`).
        const auto properties = desktop_.readWindow(tracked->window, X11WindowPart::focusModel);
        if (!properties.exists) return std::unexpected(AXError::invalidUIElement);
        return !properties.refusesFocus;
    }
    if (attribute == AXAttribute::position || attribute == AXAttribute::minimized || attribute == AXAttribute::main) {
        return true;
    }
    if (attribute == AXAttribute::title || attribute == AXAttribute::role || attribute == AXAttribute::subrole ||
        attribute == AXAttribute::identifier) {
        return false;
    }
    return std::unexpected(AXError::attributeUnsupported);
}

AXError X11Accessibility::performAction(const AXElement& element, std::string_view action) {
    desktop_.catchUp();
    if (serverGone()) return AXError::cannotComplete;
    if (!desktop_.apps_.findApp(element.pid)) return AXError::invalidUIElement;
    // Comes before the window lookup, so an unknown action on a closed window gives
    // `actionUnsupported`, not `invalidUIElement`.
    if (element.isApplication() || action != AXAction::raise) return AXError::actionUnsupported;
    const auto* tracked = desktop_.findWindow(element);
    if (!tracked) return AXError::invalidUIElement;
    const auto number = tracked->window;
    // The main window is noted only after the raise has succeeded; a failed one leaves the app's
    // record as it was. The frontmost app is passed over, and the app is looked up again because
    // it may have gone meanwhile.
    if (!desktop_.raiseWindow(number, desktop_.messagingTimeouts_.deadlineFor(element))) return AXError::cannotComplete;
    // A raised window becomes its app's main window, as on the platform.
    if (auto* app = desktop_.apps_.findApp(element.pid); app && desktop_.apps_.frontmostApp() != element.pid) app->mainWindow = number;
    return AXError::success;
}

// The pid is already in the element; what the call adds is the check that the app, and the window
// if it names one, still exist.
std::expected<ProcessID, AXError> X11Accessibility::processIdentifier(const AXElement& element) {
    desktop_.catchUp();
    if (serverGone()) return std::unexpected(AXError::cannotComplete);
    if (!desktop_.apps_.findApp(element.pid)) return std::unexpected(AXError::invalidUIElement);
    if (!element.isApplication() && !desktop_.findWindow(element)) return std::unexpected(AXError::invalidUIElement);
    return element.pid;
}

std::expected<std::unique_ptr<AXObserver>, AXError> X11Accessibility::createObserver(ProcessID pid,
                                                                                     AXObserverCallback callback) {
    // The app need not be known yet: only `addNotification` checks that.
    if (pid <= 0 || !callback) return std::unexpected(AXError::illegalArgument);
    // Ids only go up, so a call still posted for a destroyed observer cannot reach a later one.
    const auto id = nextObserverID_++;
    observers_[id] = Registration{pid, std::move(callback), {}};
    observersByPID_[pid].insert(id);
    // The caller owns the observer, and destroying it ends the registration made above. It gets
    // the desktop's life token so that it can outlive the desktop.
    return std::make_unique<X11AXObserver>(desktop_, id, pid, desktop_.alive_);
}

}  // namespace torvane::os

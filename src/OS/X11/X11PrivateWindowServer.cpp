/*
 * Serves the private window-server and process calls by name. The constructor wraps member
 * functions in typed callables and files them in one symbol table per image path; openImage turns
 * a path into a handle, and lookupSymbol turns that handle and a name into a callable. A call then
 * checks its process number, connection or element against the desktop before it reads window
 * state or asks for an activation, and reports failure as a status or an empty answer. The list of
 * display Spaces is kept between calls and rebuilt when the desktop count or monitors change.
 */
#include "OS/X11/X11PrivateWindowServer.hpp"

#include <algorithm>

#include "OS/PrivateWindowServerRecords.hpp"
#include "OS/X11/X11Desktop.hpp"
#include "OS/X11/X11Spaces.hpp"

namespace torvane::os {

namespace {

using namespace PrivateCallStatus;

// The one connection this window server hands out.
constexpr std::int32_t connectionID = 1;

// The same id goes under both keys, so a reader of either finds the same Space: desktop 2 is 3 in
// both.
nlohmann::json spaceRecord(SpaceID space) { return nlohmann::json{{"ManagedSpaceID", space}, {"id64", space}, {"type", 0}}; }

}  // namespace

// All callables but the connection one capture this, so the object must stay at its address and
// outlive the symbols it hands out.
X11PrivateWindowServer::X11PrivateWindowServer(X11Desktop& desktop) : desktop_(desktop) {
    const AXUIElementGetWindowFunction getWindow{
        [this](const AXElement& element, WindowID& window) { return windowOfElement(element, window); }};
    const AXUIElementCreateWithRemoteTokenFunction createWithToken{
        [this](std::span<const std::uint8_t> token) { return elementFromToken(token); }};
    const GetProcessForPIDFunction getProcess{
        [this](ProcessID pid, ProcessSerialNumber& number) { return processForPID(pid, number); }};
    const SetFrontProcessWithOptionsFunction processManager{
        [this](const ProcessSerialNumber& number, std::uint32_t options) { return processManagerFront(number, options); }};
    const WindowServerSetFrontProcessFunction windowServer{
        [this](const ProcessSerialNumber& number, WindowID window, std::uint32_t options) {
            return windowServerFront(number, window, options);
        }};
    const PostEventRecordToFunction postRecord{
        [this](const ProcessSerialNumber& number, std::span<const std::uint8_t> record) {
            return postEventRecord(number, record);
        }};
    const DefaultConnectionFunction connection{[] { return connectionID; }};
    const GetActiveSpaceFunction activeSpace{[this](std::int32_t id) -> SpaceID {
        // Space ids start at 1, so 0 cannot be mistaken for the first desktop.
        if (id != connectionID) return 0;
        desktop_.catchUp();
        return spaceOfDesktop(desktop_.currentDesktop());
    }};
    // The mask is ignored: the answer names the Spaces of the windows whichever kinds the caller
    // asked for.
    const CopySpacesForWindowsFunction spaces{
        [this](std::int32_t id, std::uint32_t /*mask*/, const nlohmann::json& numbers) { return spacesForWindows(id, numbers); }};
    const CopyManagedDisplaySpacesFunction displaySpaces{
        [this](std::int32_t id) -> std::shared_ptr<const nlohmann::json> { return managedDisplaySpaces(id); }};

    using Symbols = std::map<std::string, PrivateSymbol, std::less<>>;
    const Symbols spaceFunctions{{std::string(PrivateSymbolName::defaultConnection), connection},
                                 {std::string(PrivateSymbolName::getActiveSpace), activeSpace},
                                 {std::string(PrivateSymbolName::copySpacesForWindows), spaces},
                                 {std::string(PrivateSymbolName::copyManagedDisplaySpaces), displaySpaces}};
    // A copy, so that the two calls added here stay out of the plain Space functions, which the
    // CoreGraphics image offers alone.
    Symbols skyLight = spaceFunctions;
    skyLight.emplace(PrivateSymbolName::windowServerSetFrontProcess, windowServer);
    skyLight.emplace(PrivateSymbolName::postEventRecordTo, postRecord);
    const Symbols elements{{std::string(PrivateSymbolName::axUIElementGetWindow), getWindow},
                           {std::string(PrivateSymbolName::axUIElementCreateWithRemoteToken), createWithToken}};
    // Copied for the same reason: HIServices offers just the two element calls,
    // ApplicationServices those and the two process calls.
    Symbols applicationServices = elements;
    applicationServices.emplace(PrivateSymbolName::getProcessForPID, getProcess);
    applicationServices.emplace(PrivateSymbolName::setFrontProcessWithOptions, processManager);
    // The order here fixes the handles, since openImage numbers the images by position. The list
    // is not changed afterwards, so a handle stays good as long as this object lives.
    images_ = {{std::string(PrivateImagePath::skyLight), skyLight},
               {std::string(PrivateImagePath::coreGraphics), spaceFunctions},
               {std::string(PrivateImagePath::applicationServices), applicationServices},
               {std::string(PrivateImagePath::hiServices), elements}};
}

std::optional<PrivateImageHandle> X11PrivateWindowServer::openImage(std::string_view path) {
    for (std::size_t i = 0; i < images_.size(); ++i) {
        // Handles are the index plus one, which keeps 0 free to mean no image: the first entry is
        // 1 and the fourth is 4.
        if (images_[i].first == path) return static_cast<PrivateImageHandle>(i + 1);
    }
    return std::nullopt;
}

std::optional<PrivateSymbol> X11PrivateWindowServer::lookupSymbol(PrivateImageHandle image, std::string_view name) {
    // Both ends are checked because the index is image - 1: 0 would fall before the first entry,
    // and with four images 5 would fall past the last.
    if (image == 0 || image > images_.size()) return std::nullopt;
    const auto& symbols = images_[image - 1].second;
    // The map's transparent comparison lets the string_view be looked up without making a string
    // of it.
    const auto found = symbols.find(name);
    if (found == symbols.end()) return std::nullopt;
    return found->second;
}

// Writes the window number on success alone; on an error the caller's variable keeps its old
// value. The order of the checks decides the error: an app element of an unknown process is an
// invalid element, while that of a known process is an illegal argument, as an app has no single
// window.
AXError X11PrivateWindowServer::windowOfElement(const AXElement& element, WindowID& window) {
    desktop_.catchUp();
    if (!desktop_.apps_.findApp(element.pid)) return AXError::invalidUIElement;
    if (element.isApplication()) return AXError::illegalArgument;
    const auto* tracked = desktop_.findWindow(element);
    if (!tracked) return AXError::invalidUIElement;
    window = tracked->window;
    return AXError::success;
}

// The token only names a pid and an element id. The element made from them is returned only if the
// desktop tracks a window for it, so a well-formed token for a window that is gone gives nothing.
std::optional<AXElement> X11PrivateWindowServer::elementFromToken(std::span<const std::uint8_t> token) {
    const auto fields = readRemoteToken(token);
    if (!fields) return std::nullopt;
    const AXElement element{fields->pid, fields->elementID};
    if (!desktop_.findWindow(element)) return std::nullopt;
    return element;
}

std::int32_t X11PrivateWindowServer::processForPID(ProcessID pid, ProcessSerialNumber& number) {
    desktop_.catchUp();
    if (!desktop_.apps_.findApp(pid)) return processNotFound;
    // The high half is 0 in every number made here, and the calls that take a number refuse any
    // other value. Pid 4321 becomes {0, 4321}.
    number = ProcessSerialNumber{0, static_cast<std::uint32_t>(pid)};
    return 0;
}

std::int32_t X11PrivateWindowServer::processManagerFront(const ProcessSerialNumber& number, std::uint32_t options) {
    const auto pid = static_cast<ProcessID>(number.lowLongOfPSN);
    if (number.highLongOfPSN != 0 || !desktop_.apps_.findApp(pid)) return processNotFound;
    // Option bit 1 asks for the front window only.
    const bool allWindows = (options & 1U) == 0;
    // The wait is bounded by the time-out set for the app, or the default; an activation that
    // fails is reported as a parameter error.
    return desktop_.activateApp(pid, allWindows, desktop_.messagingTimeouts_.deadlineFor(AXElement::application(pid))) ? 0 : parameterError;
}

std::int32_t X11PrivateWindowServer::windowServerFront(const ProcessSerialNumber& number, WindowID window,
                                                       std::uint32_t /*options*/) {
    const auto pid = static_cast<ProcessID>(number.lowLongOfPSN);
    if (number.highLongOfPSN != 0 || !desktop_.apps_.findApp(pid)) return windowServerFailure;
    const auto* tracked = desktop_.findWindow(window);
    // A window of another process is refused, so a caller cannot bring up one app's window under
    // another's number. An unknown process is a different status from an unknown or foreign
    // window.
    if (!tracked || tracked->identity.pid != pid) return windowServerIllegalArgument;
    return desktop_.activateWindow(window, desktop_.messagingTimeouts_.deadlineFor(AXElement::application(pid))) ? 0
                                                                                            : windowServerCannotComplete;
}

std::int32_t X11PrivateWindowServer::postEventRecord(const ProcessSerialNumber& number,
                                                     std::span<const std::uint8_t> record) {
    const auto pid = static_cast<ProcessID>(number.lowLongOfPSN);
    if (number.highLongOfPSN != 0 || !desktop_.apps_.findApp(pid)) return windowServerFailure;
    // The record itself names the window, so it is read first and the window is then held to the
    // same ownership check as in windowServerFront.
    const auto makeKey = readMakeKeyRecord(record);
    if (!makeKey) return windowServerIllegalArgument;
    const auto* tracked = desktop_.findWindow(makeKey->window);
    if (!tracked || tracked->identity.pid != pid) return windowServerIllegalArgument;
    // The key window is the window manager's active window; the second record finds it so.
    return desktop_.activateWindow(makeKey->window, desktop_.messagingTimeouts_.deadlineFor(AXElement::application(pid)))
               ? 0
               : windowServerCannotComplete;
}

std::optional<nlohmann::json> X11PrivateWindowServer::spacesForWindows(std::int32_t connection,
                                                                      const nlohmann::json& numbers) {
    // A wrong connection or a list that is no array gives no answer at all; an array whose windows
    // are all unknown gives an empty one.
    if (connection != connectionID || !numbers.is_array()) return std::nullopt;
    desktop_.catchUp();
    auto result = nlohmann::json::array();
    const auto count = desktop_.desktopCount();
    // Each window's record read in place, one at a time: the windows asked for are nearly always
    // one, whose parts are held.
    for (const auto& number : numbers) {
        // Entries that cannot be window numbers, such as texts, fractions and negative numbers,
        // are passed over, so one bad entry does not spoil the rest.
        if (!number.is_number_integer() || number.get<std::int64_t>() < 0) continue;
        const auto window = static_cast<xcb_window_t>(number.get<std::int64_t>());
        if (!desktop_.findWindow(window)) continue;
        const auto& properties = desktop_.loadedWindow(window, X11WindowPart::desktop | X11WindowPart::state);
        if (!properties.exists) continue;
        forEachSpaceOfWindow(properties, count, [&](SpaceID space) {
            // Each Space is listed once, in the order first met: windows on desktops 0, 2 and 0
            // give [1, 3]. The search is linear, over a list no longer than the number of distinct
            // Spaces.
            const bool listed = std::ranges::any_of(result, [&](const nlohmann::json& value) { return value.get<SpaceID>() == space; });
            if (!listed) result.push_back(space);
        });
    }
    return result;
}

// The answer is shared and constant, so a caller may go on holding it after the kept answers are
// dropped.
std::shared_ptr<const nlohmann::json> X11PrivateWindowServer::managedDisplaySpaces(std::int32_t connection) {
    if (connection != connectionID) return nullptr;
    desktop_.catchUp();
    const auto& monitors = desktop_.screens_.monitors();
    const auto count = desktop_.desktopCount();
    const auto current = desktop_.currentDesktop();
    auto& kept = displaySpaces_;
    // The monitors compared where they are held: nothing is listed for an answer already made.
    const bool sameMonitors = std::ranges::equal(kept.monitors, monitors, {}, {}, &X11Screens::Monitor::uuid);
    // The uuids are compared in order, so monitors that merely changed places also count as a
    // change.
    if (kept.desktopCount != count || !sameMonitors) {
        // Replacing the whole record also empties byCurrentDesktop, whose answers list the old
        // desktops or monitors.
        kept = {count, {}, {}};
        kept.monitors.reserve(monitors.size());
        for (const auto& monitor : monitors) kept.monitors.push_back(monitor.uuid);
    } else if (const auto found = kept.byCurrentDesktop.find(current); found != kept.byCurrentDesktop.end()) {
        return found->second;
    }
    auto spaces = nlohmann::json::array();
    // Three desktops give Spaces 1, 2 and 3, and with desktop 1 current every monitor below
    // reports 2 as its current Space.
    for (std::uint32_t desktop = 0; desktop < count; ++desktop) spaces.push_back(spaceRecord(spaceOfDesktop(desktop)));
    const auto currentSpace = spaceRecord(spaceOfDesktop(current));
    auto result = nlohmann::json::array();
    for (const auto& identifier : kept.monitors) {
        result.push_back({{"Display Identifier", identifier}, {"Current Space", currentSpace}, {"Spaces", spaces}});
    }
    // Stored under the current desktop, so switching back and forth between two desktops builds
    // two answers and then reuses them.
    auto& answer = kept.byCurrentDesktop[current];
    answer = std::make_shared<const nlohmann::json>(std::move(result));
    return answer;
}

}  // namespace torvane::os

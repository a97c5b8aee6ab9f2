/*
 * Looks up private window functions by name once, when the backend is built, and wraps them in
 * operations that give up quietly when a function is absent or a call is refused. Windows are
 * reached by putting candidate element ids into a remote token and asking each resulting element
 * which window it names: a scan walks many ids, a remembered id costs one probe. Focus is a chain
 * in which the process serial number feeds the front-process call and then two event records.
 * Absent functions go through one report that skips repeats, while each refused focus step is
 * signalled every time.
 */
#include "Platform/Accessibility/PrivateWindowFocusBackend.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Platform/Accessibility/AccessibilityAttributes.hpp"
#include "Platform/Accessibility/PrivateWindowFocusBytes.hpp"

namespace torvane {

namespace {

using os::PrivateImagePath;

// Each list holds the two spellings tried for one function. The front spelling also stands for the
// function in the missing-symbol report, so reordering a list changes what is reported.
constexpr std::array<std::string_view, 2> getWindowNames{"_AXUIElementGetWindow", "AXUIElementGetWindow"};
constexpr std::array<std::string_view, 2> createWithRemoteTokenNames{"_AXUIElementCreateWithRemoteToken",
                                                                      "AXUIElementCreateWithRemoteToken"};
constexpr std::array<std::string_view, 2> setFrontProcessNames{"SLPSSetFrontProcessWithOptions",
                                                                "_SLPSSetFrontProcessWithOptions"};
constexpr std::array<std::string_view, 2> postEventRecordNames{"SLPSPostEventRecordTo", "_SLPSPostEventRecordTo"};
constexpr std::array<std::string_view, 2> getProcessForPIDNames{"GetProcessForPID", "_GetProcessForPID"};

// Brings the process forward for the given window only.
constexpr std::uint32_t frontWindowOnlyOptions = 0x200;
// Every probed id lies below this, so one bit per id remembers what a scan has probed.
constexpr std::size_t scanIDLimit = 10000;

}  // namespace

PrivateWindowFocusBackend::PrivateWindowFocusBackend(os::PrivateWindowServer& server, os::Accessibility& accessibility,
                                                     const Clock& clock, Logger accessibilityLog,
                                                     Logger spaceDiagnosticsLog, TelemetrySignalSink telemetry)
    : accessibility_(accessibility),
      clock_(clock),
      accessibilityLog_(std::move(accessibilityLog)),
      spaceDiagnosticsLog_(std::move(spaceDiagnosticsLog)),
      telemetry_(std::move(telemetry)) {
    // All lookups happen here and later calls only test the optionals, so a function not found now
    // stays unavailable for the life of the backend.
    const auto skyLight = server.openImage(PrivateImagePath::skyLight);
    const auto applicationServices = server.openImage(PrivateImagePath::applicationServices);
    const auto hiServices = server.openImage(PrivateImagePath::hiServices);
    // The element functions are sought in both images, the front-process and event functions in
    // SkyLight alone, and the process lookup in ApplicationServices alone.
    const std::array accessibilityImages{applicationServices, hiServices};
    const std::array skyLightImages{skyLight};
    const std::array processImages{applicationServices};
    axUIElementGetWindow_ = os::findPrivateFunction<os::AXUIElementGetWindowFunction>(server, accessibilityImages, getWindowNames);
    axUIElementCreateWithRemoteToken_ = os::findPrivateFunction<os::AXUIElementCreateWithRemoteTokenFunction>(
        server, accessibilityImages, createWithRemoteTokenNames);
    setFrontProcessWithOptions_ =
        os::findPrivateFunction<os::WindowServerSetFrontProcessFunction>(server, skyLightImages, setFrontProcessNames);
    postEventRecordTo_ = os::findPrivateFunction<os::PostEventRecordToFunction>(server, skyLightImages, postEventRecordNames);
    getProcessForPID_ = os::findPrivateFunction<os::GetProcessForPIDFunction>(server, processImages, getProcessForPIDNames);
}

void PrivateWindowFocusBackend::reportMissing(std::vector<std::string> names) {
    std::erase_if(names, [](const std::string& name) { return name.empty(); });
    if (names.empty()) return;
    // Sorting makes the key independent of the order in which the caller noticed the gaps. The key
    // is the whole set, so one symbol can appear in two reports: once alone from windowID, and
    // once beside the token function from hasElementFunctions.
    std::sort(names.begin(), names.end());
    // The set is remembered even when there is no telemetry sink. The key has to be built before
    // the names are moved into the signal below.
    if (!reportedMissingSymbolSets_.insert(fmt::format("{}", fmt::join(names, ","))).second) return;
    if (telemetry_) telemetry_(TelemetrySignal::privateAPIUnavailable(std::move(names)));
}

// Unlike reportMissing this keeps no memory, so repeated failures send repeated signals. The
// reason tells which step of focusPrecisely was refused.
void PrivateWindowFocusBackend::recordFailure(const char* reason) {
    if (telemetry_) telemetry_(TelemetrySignal{"windowFocus.privateAPIFailed", {{"reason", reason}}});
}

std::optional<os::WindowID> PrivateWindowFocusBackend::windowID(const os::AXElement& element) {
    if (!axUIElementGetWindow_) {
        accessibilityLog_.debug("Private _AXUIElementGetWindow symbol unavailable");
        reportMissing({std::string(getWindowNames.front())});
        return std::nullopt;
    }
    os::WindowID window = 0;
    const auto result = axUIElementGetWindow_->call(element, window);
    // A successful call that leaves the number at 0 counts as a failure too, so callers never
    // receive 0 as a window.
    if (result != os::AXError::success || window == 0) {
        accessibilityLog_.debug("Private _AXUIElementGetWindow failed: {}", axErrorDescription(result));
        return std::nullopt;
    }
    return window;
}

// Both functions are needed together: an element made from a token is of use only once its window
// number can be read. This has to return true before windowOfProbe runs, because that method
// dereferences the optional without testing it.
bool PrivateWindowFocusBackend::hasElementFunctions() {
    if (axUIElementCreateWithRemoteToken_ && axUIElementGetWindow_) return true;
    std::vector<std::string> missing;
    if (!axUIElementGetWindow_) missing.emplace_back(getWindowNames.front());
    if (!axUIElementCreateWithRemoteToken_) missing.emplace_back(createWithRemoteTokenNames.front());
    reportMissing(std::move(missing));
    return false;
}

std::optional<os::WindowID> PrivateWindowFocusBackend::windowOfProbe(const os::AXElement& element) {
    os::WindowID window = 0;
    if (axUIElementGetWindow_->call(element, window) != os::AXError::success || window == 0) return std::nullopt;
    // An element that names a window may be used at once, so it gets the time-out now.
    accessibility_.setMessagingTimeout(element, accessibilityMessagingTimeout);
    return window;
}

std::vector<RemoteAXWindow> PrivateWindowFocusBackend::remoteWindows(os::ProcessID pid,
                                                                     const std::set<os::WindowID>& targets,
                                                                     const std::set<std::uint64_t>& anchors) {
    std::vector<RemoteAXWindow> matches;
    // Tested before the functions are, so that a request for nothing does not send a
    // missing-symbol report.
    if (targets.empty()) return matches;
    if (!hasElementFunctions()) return matches;

    const auto start = clock_.now();
    // The pid and the tag stay the same for the whole scan, so the token is built once and the
    // loop rewrites only the element id in bytes 12 to 19.
    auto token = remoteAXToken(pid, 0);
    // Indexed directly by element id, which relies on remoteScanRanges cutting its ranges at the
    // same 10000. Raising that ceiling without scanIDLimit would index past the end.
    std::vector<bool> probed(scanIDLimit, false);
    std::int64_t scannedCount = 0;
    std::int64_t resolvedWindowCount = 0;
    std::set<os::WindowID> remaining = targets;
    // With the single anchor 5000 the ranges are [4872, 7048) and [0, 1000), so at most 2176 +
    // 1000 = 3176 ids are probed.
    for (const auto& [lower, upper] : remoteScanRanges(anchors)) {
        for (std::uint64_t elementID = lower; elementID < upper && !remaining.empty(); ++elementID) {
            // Ranges may overlap. Anchors 100 and 200 give [0, 2148) and [72, 2248), so the second
            // range probes only 2148 to 2247 and the closing [0, 1000) probes nothing.
            if (probed[elementID]) continue;
            probed[elementID] = true;
            ++scannedCount;
            // Lowest byte first, as remoteAXToken writes it: id 300 (0x012C) puts 0x2C in byte 12,
            // 0x01 in byte 13 and zeros in the rest.
            for (std::size_t i = 0; i < 8; ++i) token[12 + i] = static_cast<std::uint8_t>(elementID >> (8 * i));
            const auto element = axUIElementCreateWithRemoteToken_->call(token);
            if (!element) continue;
            const auto window = windowOfProbe(*element);
            if (!window) continue;
            // Counts each probe that named a window, wanted or not, so it can exceed the number of
            // matches.
            ++resolvedWindowCount;
            // Erasing the target lets only the first element found for a window into the result; a
            // later element for the same window is merely counted.
            if (remaining.erase(*window) > 0) matches.push_back(RemoteAXWindow{*element, *window, elementID});
        }
        if (remaining.empty()) break;
    }

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - start).count();
    std::vector<std::string> found;
    for (const auto& match : matches) found.push_back(fmt::format("{}:{}", match.windowID, match.elementID));
    spaceDiagnosticsLog_.info(
        "SpaceCycleDiagnostics remote-ax-scan pid={} targets=[{}] anchors=[{}] matches=[{}] matchedCount={} "
        "resolvedWindowCount={} scannedCount={} elapsedMs={}",
        pid, fmt::join(targets, ","), fmt::join(anchors, ","), fmt::join(found, ","), matches.size(),
        resolvedWindowCount, scannedCount, elapsed);
    return matches;
}

std::optional<RemoteAXWindow> PrivateWindowFocusBackend::remoteWindow(os::ProcessID pid, os::WindowID window,
                                                                      std::uint64_t elementID) {
    if (!hasElementFunctions()) return std::nullopt;
    // A single probe with no scan behind it. The id is not held to the scan's limit of 10000.
    const auto element = axUIElementCreateWithRemoteToken_->call(remoteAXToken(pid, elementID));
    if (!element) return std::nullopt;
    const auto found = windowOfProbe(*element);
    // A remembered id may by now name another window, and returning that element would make the
    // caller act on the wrong one.
    if (!found || *found != window) return std::nullopt;
    return RemoteAXWindow{*element, *found, elementID};
}

bool PrivateWindowFocusBackend::focusPrecisely(os::WindowID window, os::ProcessID pid) {
    // All three functions are checked before the first call, so a missing one cannot leave the
    // focus half done, and one report names every gap.
    if (!getProcessForPID_ || !setFrontProcessWithOptions_ || !postEventRecordTo_) {
        accessibilityLog_.debug("Private precise focus unavailable; falling back to standard activation");
        std::vector<std::string> missing;
        if (!getProcessForPID_) missing.emplace_back(getProcessForPIDNames.front());
        if (!setFrontProcessWithOptions_) missing.emplace_back(setFrontProcessNames.front());
        if (!postEventRecordTo_) missing.emplace_back(postEventRecordNames.front());
        reportMissing(std::move(missing));
        return false;
    }
    os::ProcessSerialNumber serialNumber{};
    if (const auto status = getProcessForPID_->call(pid, serialNumber); status != 0) {
        accessibilityLog_.error(
            "Private precise focus could not resolve process serial number for pid {}: {}", pid, status);
        recordFailure("processSerialNumber");
        return false;
    }
    // Nothing is undone after this step: if an event record is refused below, the process has
    // already been brought forward although the caller gets false.
    if (const auto status = setFrontProcessWithOptions_->call(serialNumber, window, frontWindowOnlyOptions); status != 0) {
        accessibilityLog_.error("Private precise focus failed for pid {} window {}: {}", pid, window, status);
        recordFailure("setFrontProcess");
        return false;
    }
    // The second record goes out even when the first was refused; both must arrive.
    const auto first = postEventRecordTo_->call(serialNumber, makeKeyEventRecord(window, 0x01));
    const auto second = postEventRecordTo_->call(serialNumber, makeKeyEventRecord(window, 0x02));
    if (first == 0 && second == 0) return true;
    accessibilityLog_.error("Private precise focus make-key events failed for pid {} window {}", pid, window);
    recordFailure("makeKeyEvents");
    return false;
}

}  // namespace torvane

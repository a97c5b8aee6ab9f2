#include "Features/Regression/FixtureAppSession.hpp"

#include <algorithm>
#include <exception>

#include "Features/CommandAPI/CommandMessageCoding.hpp"

namespace torvane {

FixtureAppSession::FixtureAppSession(FixtureIPCAppIdentity identity, FixtureAppWindows& windows,
                                     std::function<std::uint64_t()> nowNanoseconds)
    : identity_(identity), windows_(windows), nowNanoseconds_(std::move(nowNanoseconds)) {}

std::string FixtureAppSession::answer(std::string_view requestJSON) {
    FixtureIPCRequest request;
    try {
        request = decodeFixtureRequest(requestJSON);
    } catch (const std::exception& error) {
        return encodeFixtureResponse(
            FixtureIPCResponse::failure("", std::string("The request could not be read: ") + error.what(), "bad-request"));
    }
    try {
        return encodeFixtureResponse(answer(request));
    } catch (const std::exception& error) {
        // A snapshot that cannot be written (a frame that is not a number) is the fixture's fault.
        return encodeFixtureResponse(FixtureIPCResponse::failure(request.requestID, error.what(), "internal-error"));
    }
}

FixtureIPCResponse FixtureAppSession::answer(const FixtureIPCRequest& request) {
    if (request.version != FixtureIPCProtocol::version) {
        return FixtureIPCResponse::failure(request.requestID,
                                           "This fixture speaks protocol version " +
                                               std::to_string(FixtureIPCProtocol::version) + ".",
                                           "unsupported-version");
    }
    observe();
    switch (request.command) {
        case FixtureIPCCommand::ping: return FixtureIPCResponse::success(request.requestID, "ready", "ok", snapshot());
        case FixtureIPCCommand::snapshot:
            return FixtureIPCResponse::success(request.requestID, "snapshot", "ok", snapshot());
        case FixtureIPCCommand::prepare:
        case FixtureIPCCommand::reset: {
            if (request.command == FixtureIPCCommand::prepare && !request.preparation) {
                return FixtureIPCResponse::failure(request.requestID, "A prepare request needs a preparation.",
                                                   "missing-preparation");
            }
            // A reset closes every window and leaves the app as it is.
            const FixtureIPCPreparation preparation =
                request.preparation && request.command == FixtureIPCCommand::prepare
                    ? *request.preparation
                    : FixtureIPCPreparation{.id = "reset", .windows = {}, .focusedWindowID = std::nullopt,
                                            .activateApplication = false};
            try {
                windows_.prepare(preparation);
            } catch (const std::exception& error) {
                return FixtureIPCResponse::failure(request.requestID, error.what(), "prepare-failed");
            }
            preparedWindows_ = preparation.windows;
            preparationID_ = preparation.id;
            record(request.command == FixtureIPCCommand::reset ? "reset" : "prepared", std::nullopt);
            observe();
            return FixtureIPCResponse::success(request.requestID, "prepared", "ok", snapshot());
        }
    }
    return FixtureIPCResponse::failure(request.requestID, "Unknown command.", "unknown-command");
}

void FixtureAppSession::record(std::string name, std::optional<std::string> windowID) {
    ++generation_;
    lastEvent_ = name;
    recentEvents_.push_back({.generation = generation_,
                             .timestampNanoseconds = nowNanoseconds_(),
                             .name = std::move(name),
                             .windowID = std::move(windowID)});
    while (recentEvents_.size() > recentEventLimit) recentEvents_.pop_front();
}

void FixtureAppSession::observe() {
    const FixtureAppState state = windows_.state();
    if (!wasActive_ || *wasActive_ != state.active) {
        // The first look only learns the state: a fixture that starts active did not become so
        // during anything the runner watches.
        if (wasActive_) record(state.active ? "app-became-active" : "app-resigned-active", state.keyWindowID);
        wasActive_ = state.active;
    }
    if (state.keyWindowID && state.keyWindowID != lastKeyWindowID_) record("window-became-key", state.keyWindowID);
    lastKeyWindowID_ = state.keyWindowID;
}

FixtureIPCSnapshotPayload FixtureAppSession::snapshot() {
    const FixtureAppState state = windows_.state();
    FixtureIPCSnapshotPayload payload;
    payload.fixture = identity_;
    payload.bundleIdentifier = fixtureBundleIdentifier(identity_);
    payload.displayName = std::string(fixtureAppName(identity_));
    payload.processIdentifier = windows_.processIdentifier();
    payload.generation = generation_;
    payload.preparationID = preparationID_;
    payload.lastEvent = lastEvent_;
    payload.app = {.active = state.active, .hidden = false, .keyWindowID = state.keyWindowID,
                   .mainWindowID = state.keyWindowID};
    payload.screens = state.screens;
    for (const auto& window : state.windows) {
        FixtureIPCWindowStatePayload entry{.id = window.id,
                                           .title = window.title,
                                           .frame = window.frame,
                                           .preparedFrame = {},
                                           .minimized = window.minimized,
                                           .visible = window.visible,
                                           .key = state.keyWindowID == window.id,
                                           .main = state.keyWindowID == window.id,
                                           .screenID = window.screenID,
                                           .minimumSize = {},
                                           .occluded = false,
                                           .fullScreen = false,
                                           .zOrder = std::nullopt};
        const auto prepared = std::find_if(preparedWindows_.begin(), preparedWindows_.end(),
                                           [&](const FixtureIPCWindowPreparation& candidate) { return candidate.id == window.id; });
        if (prepared != preparedWindows_.end()) {
            entry.preparedFrame = prepared->frame.value_or(FixtureIPCRect{});
            entry.minimumSize = prepared->minimumSize.value_or(FixtureIPCSize{});
        }
        payload.windows.push_back(std::move(entry));
    }
    payload.recentEvents.assign(recentEvents_.begin(), recentEvents_.end());
    return payload;
}

}  // namespace torvane

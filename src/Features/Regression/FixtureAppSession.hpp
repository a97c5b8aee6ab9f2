#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Features/Regression/FixtureIPCAppIdentity.hpp"
#include "Features/Regression/FixtureIPCRequest.hpp"
#include "Features/Regression/FixtureIPCResponse.hpp"

namespace torvane {

// One window of a fixture app as its desktop shows it now (never as it was merely asked for).
struct FixtureAppWindowState {
    std::string id;
    std::string title;
    FixtureIPCRect frame{};  // the outer frame, decorations included
    bool minimized = false;
    bool visible = true;
    std::optional<std::string> screenID{};
    bool operator==(const FixtureAppWindowState&) const = default;
};

struct FixtureAppState {
    bool active = false;
    std::optional<std::string> keyWindowID{};
    std::vector<FixtureIPCScreenStatePayload> screens{};
    std::vector<FixtureAppWindowState> windows{};  // in the order they were prepared
    bool operator==(const FixtureAppState&) const = default;
};

// The windows of one fixture app on one desktop (a real X server, or the simulated one).
class FixtureAppWindows {
public:
    virtual ~FixtureAppWindows() = default;
    // Closes the app's windows and opens the prepared ones, in points of the fixtures' bottom-left
    // coordinates, then focuses and activates as asked. Throws `std::runtime_error` with a sentence
    // when the desktop refuses.
    virtual void prepare(const FixtureIPCPreparation& preparation) = 0;
    virtual FixtureAppState state() = 0;
    virtual std::int64_t processIdentifier() const = 0;
};

// The fixture app's end of the fixture protocol (version 3): answers ping, prepare, reset and
// snapshot with a snapshot of what the desktop shows, and keeps the app's recent activation
// events. Every answer is a response, never an exception: a request that cannot be read, or of
// another version, is answered with a failure. One thread at a time.
class FixtureAppSession {
public:
    static constexpr std::size_t recentEventLimit = 32;

    FixtureAppSession(FixtureIPCAppIdentity identity, FixtureAppWindows& windows,
                      std::function<std::uint64_t()> nowNanoseconds);

    std::string answer(std::string_view requestJSON);
    FixtureIPCResponse answer(const FixtureIPCRequest& request);

    // Reads the desktop's state and records what changed since the last look: "app-became-active",
    // "app-resigned-active" and "window-became-key". The app calls it whenever its desktop reports
    // a change of focus, and every answer calls it first.
    void observe();

    FixtureIPCSnapshotPayload snapshot();

private:
    void record(std::string name, std::optional<std::string> windowID);

    FixtureIPCAppIdentity identity_;
    FixtureAppWindows& windows_;
    std::function<std::uint64_t()> nowNanoseconds_;
    std::uint64_t generation_ = 0;
    std::optional<std::string> preparationID_{};
    std::string lastEvent_ = "launched";
    std::optional<bool> wasActive_{};
    std::optional<std::string> lastKeyWindowID_{};
    std::deque<FixtureIPCEventPayload> recentEvents_{};
    std::vector<FixtureIPCWindowPreparation> preparedWindows_{};
};

}  // namespace torvane

// The fixture protocol's messages, from both ends. As the answer a fixture writes, the harness's
// client returns a response of the protocol's version to the very request, or throws one of its own
// errors with its sentence; a response it returns survives writing and reading back, and turns
// into a snapshot of the fixture asked or a fixture error. As the request a fixture app reads, the
// app always answers with a response it can write and the harness can read, to the same request id
// whenever the request could be read, and a request it reads survives writing and reading back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Features/Regression/FixtureAppSession.hpp"
#include "Features/Regression/FixtureIPCSocketClient.hpp"
#include "Features/Regression/RegressionFixtureClientError.hpp"
#include "Features/Regression/RegressionFixtureMessages.hpp"
#include "FuzzSupport.hpp"

namespace {

using torvane::fuzz::require;

constexpr std::int64_t fixtureProcess = 4321;

// Windows that become what was asked for, on one screen.
class PlainFixtureWindows final : public torvane::FixtureAppWindows {
public:
    void prepare(const torvane::FixtureIPCPreparation& preparation) override {
        state_.windows.clear();
        for (const auto& window : preparation.windows) {
            state_.windows.push_back({.id = window.id,
                                      .title = window.title.value_or(window.id),
                                      .frame = window.frame.value_or(torvane::FixtureIPCRect{0, 0, 640, 480}),
                                      .minimized = window.minimized,
                                      .visible = window.visible,
                                      .screenID = "screen-1"});
        }
        state_.active = preparation.activateApplication;
        state_.keyWindowID = preparation.focusedWindowID;
    }
    torvane::FixtureAppState state() override { return state_; }
    std::int64_t processIdentifier() const override { return fixtureProcess; }

private:
    torvane::FixtureAppState state_{.screens = {{.id = "screen-1", .frame = {0, 0, 1920, 1080}, .visibleFrame = {0, 0, 1920, 1050}}}};
};

void readAsAnswer(std::string_view bytes) {
    torvane::fuzz::AnsweringSockets sockets{std::string(bytes), fixtureProcess};
    const torvane::FixtureIPCSocketClient client(sockets, "/run/user/1000");
    const torvane::FixtureIPCRequest request{.version = 3, .requestID = "fuzz-request"};
    torvane::FixtureIPCResponse response;
    try {
        response = client.send(request, torvane::FixtureIPCAppIdentity::mail, fixtureProcess);
    } catch (const torvane::FixtureIPCSocketClientError& error) {
        require(!std::string_view(error.what()).empty(), "a refused answer says why");
        return;
    }
    require(response.version == 3, "an answer of another version is refused");
    require(response.requestID == request.requestID, "an answer to another request is refused");
    try {
        require(torvane::decodeFixtureResponse(torvane::encodeFixtureResponse(response)) == response,
                "an answer reads back as written");
    } catch (const torvane::CommandMessageError&) {
        // A number without a JSON form (one that overflowed while read) is refused when written.
    }
    try {
        const auto snapshot = torvane::makeFixtureSnapshot(response, torvane::FixtureIPCAppIdentity::mail, fixtureProcess);
        require(snapshot.application == torvane::FixtureIPCAppIdentity::mail, "a snapshot is of the fixture asked");
    } catch (const torvane::RegressionFixtureClientError& error) {
        require(!std::string_view(error.what()).empty(), "a refused snapshot says why");
    }
}

void readAsRequest(std::string_view bytes) {
    PlainFixtureWindows windows;
    torvane::FixtureAppSession session(torvane::FixtureIPCAppIdentity::calendar, windows, [] { return std::uint64_t{7}; });
    const std::string answer = session.answer(bytes);
    const auto response = torvane::decodeFixtureResponse(answer);  // throws, and so fails, when unreadable
    require(response.version == 3, "the fixture answers in its own version");
    std::optional<torvane::FixtureIPCRequest> request;
    try {
        request = torvane::decodeFixtureRequest(bytes);
    } catch (const torvane::CommandMessageError&) {
        require(!response.ok, "a request that cannot be read is refused");
        return;
    }
    require(response.requestID == request->requestID, "the answer names the request");
    try {
        require(torvane::decodeFixtureRequest(torvane::encodeFixtureRequest(*request)) == *request,
                "a request reads back as written");
    } catch (const torvane::CommandMessageError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = torvane::fuzz::textOf(data, size);
    readAsAnswer(bytes);
    readAsRequest(bytes);
    return 0;
}

#pragma once

// The command server on a temporary folder, shared by its tests.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Features/CommandAPI/AcceptFailureBackoff.hpp"
#include "Features/CommandAPI/CommandSocketPath.hpp"
#include "Features/CommandAPI/CommandSocketTestSupport.hpp"
#include "Features/CommandAPI/ManualServingTime.hpp"
#include "Features/CommandAPI/TorvaneCommandServer.hpp"
#include "Features/Telemetry/RecordingAnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/Completion.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "Foundation/RunLoop.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/Linux/UnixSocketIO.hpp"
#include "TestSupport/TemporaryDirectory.hpp"


namespace torvane::torvane_command_server_test_support {

using testing::exchangeOverSocket;

inline TorvaneCommandRequest requestFor(TorvaneCommand command) {
    TorvaneCommandRequest request;
    request.command = command;
    return request;
}

// The server on a temporary folder, with the real main loop on the test's thread: clients run on
// threads of their own while the test serves the loop.
class TorvaneCommandServerTest : public ::testing::Test {
protected:
    // The fake router: keeps each request and answers "ok" with the command's text. With `holdFocus`,
    // a focus request runs until the completion handed to it is called.
    TorvaneCommandHandler recordingHandler(std::function<void(Completion<void>)> holdFocus = {}) {
        return [this, holdFocus](TorvaneCommandRequest request) -> Task<TorvaneCommandResponse> {
            handled.push_back(request);
            if (holdFocus && request.command == TorvaneCommand::focus) co_await withCompletion<void>(holdFocus);
            TorvaneCommandResponse response;
            response.ok = true;
            response.code = "ok";
            response.message = std::string(rawValue(request.command));
            if (request.profiles && request.profiles->profile) response.message = *request.profiles->profile;
            co_return response;
        };
    }

    TorvaneCommandServer& makeServer(TorvaneCommandHandler handler, TorvaneCommandServerLimits limits = {},
                                     os::LocalSockets* socketsToUse = nullptr) {
        server = std::make_unique<TorvaneCommandServer>(
            "dev.brandvik.Torvane.debug", socketPaths.empty() ? std::vector{socketPath} : socketPaths, std::move(handler),
            TaskContext(loop, loop), socketsToUse ? *socketsToUse : sockets, appLogger, telemetry, limits, servingTime);
        return *server;
    }
    TorvaneCommandServer& startServer(TorvaneCommandServerLimits limits = {}) {
        auto& started = makeServer(recordingHandler(), limits);
        started.start();
        return started;
    }

    // Serves the main loop until `client`, on its own thread, has finished; returns its result.
    template <typename Client>
    auto whileServing(Client client) {
        return testing::serveWhile(loop, std::move(client));
    }

    // A client whose request stays unfinished, left connected.
    std::unique_ptr<os::LocalConnection> idleClient(std::string_view sent = {}) {
        auto connection = sockets.connect(socketPath, std::chrono::seconds(5));
        if (!connection) throw std::runtime_error("An idle client could not connect.");
        if (!sent.empty()) (void)(*connection)->writeAll(sent);
        return std::move(*connection);
    }
    // The answer the server wrote on `connection`, to the end of the stream.
    static TorvaneCommandResponse answerOn(os::LocalConnection& connection) {
        const auto read = connection.readToEnd(64 * 1024, std::chrono::seconds(30));
        if (read.status != os::LocalConnection::ReadStatus::complete) throw std::runtime_error("No answer came.");
        return decodeCommandResponse(read.bytes);
    }

    std::string exchange(std::string bytes) {
        return whileServing([&] { return exchangeOverSocket(sockets, socketPath, bytes); });
    }
    TorvaneCommandResponse roundTrip(const TorvaneCommandRequest& request) {
        return decodeCommandResponse(exchange(encodeCommandRequest(request)));
    }

    std::vector<std::string> stateResults() {
        workQueue.runAll();
        std::vector<std::string> results;
        for (const auto& signal : analytics->recordedSignals()) {
            if (signal.name == "commandAPI.state") results.push_back(*signal.parameters.at("result").stringValue());
        }
        return results;
    }
    std::vector<std::string> logMessages() const { return logStore->messages(); }
    bool logged(const std::string& message) const {
        const auto messages = logMessages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    torvane::testing::TemporaryDirectory directory;
    std::string socketPath = (directory.path() / "command.sock").string();
    // Where the server may listen, in order, when not only at `socketPath`.
    std::vector<std::string> socketPaths;
    // The server's deadlines move only with this time.
    std::shared_ptr<testing::ManualServingTime> servingTime = std::make_shared<testing::ManualServingTime>();
    RunLoop loop;
    os::LinuxLocalSockets sockets;
    os::FakeProcessInfo processInfo;
    ManualWorkQueue workQueue;
    std::shared_ptr<RecordingAnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    TelemetryRecorder telemetry{processInfo, workQueue, [client = analytics](auto) { return client; }};
    std::shared_ptr<MemoryLogStore> logStore = std::make_shared<MemoryLogStore>();
    Logger appLogger{"App", logStore, loop};
    std::vector<TorvaneCommandRequest> handled;
    std::unique_ptr<TorvaneCommandServer> server;
};


}  // namespace torvane::torvane_command_server_test_support

#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/CommandAPI/CommandSocketTestSupport.hpp"
#include "Features/CommandAPI/TorvaneCommandServer.hpp"
#include "Features/Telemetry/RecordingAnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/RunLoop.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::testing {

// A running program as a client meets it: the real server on a temporary socket with a small
// fake router (`handle`, which keeps each request in `handled`), and the test's thread as the
// program's main loop. A client runs on a thread of its own while `whileServing` serves the loop.
class CommandSocketFixture : public ::testing::Test {
protected:
    virtual Task<TorvaneCommandResponse> handle(TorvaneCommandRequest request) = 0;

    void startServer() {
        server = std::make_unique<TorvaneCommandServer>(
            "dev.brandvik.Torvane.debug", std::vector{socketPath},
            [this](TorvaneCommandRequest request) {
                handled.push_back(request);
                return handle(std::move(request));
            },
            TaskContext(loop, loop), sockets, Logger(), telemetry);
        server->start();
    }

    template <typename Client>
    auto whileServing(Client client) {
        return serveWhile(loop, std::move(client));
    }

    TemporaryDirectory directory;
    std::string socketPath = (directory.path() / "command.sock").string();
    RunLoop loop;
    os::LinuxLocalSockets sockets;
    os::FakeProcessInfo processInfo;
    ManualWorkQueue workQueue;
    TelemetryRecorder telemetry{processInfo, workQueue, [](auto) { return std::make_shared<RecordingAnalyticsClient>(); }};
    std::vector<TorvaneCommandRequest> handled;
    std::unique_ptr<TorvaneCommandServer> server;
};

}  // namespace torvane::testing

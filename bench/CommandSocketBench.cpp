#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "Features/CommandAPI/CommandSocketTestSupport.hpp"
#include "Features/CommandAPI/TorvaneCommandServer.hpp"
#include "Features/Telemetry/RecordingAnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/RunLoop.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

// A status request's round trip through the command server (accept, a serving thread, the hop to
// the main loop and back, JSON both ways) beside the same exchange with a bare echo server on the
// same kind of socket, which shows what the transport alone costs. Each benchmark's items per
// second is the number of sequential requests one client gets answered in a second.

namespace {

using namespace torvane;

std::string statusRequestBytes() {
    TorvaneCommandRequest request;
    request.command = TorvaneCommand::status;
    return encodeCommandRequest(request);
}

void BM_CommandServerStatusRoundTrip(benchmark::State& state) {
    torvane::testing::TemporaryDirectory folder;
    const std::string path = (folder.path() / "command.sock").string();
    RunLoop loop;
    os::LinuxLocalSockets sockets;
    os::FakeProcessInfo processInfo;
    ManualWorkQueue telemetryQueue;
    TelemetryRecorder telemetry(processInfo, telemetryQueue,
                                [](auto) { return std::make_shared<RecordingAnalyticsClient>(); });
    TorvaneCommandServer server(
        "dev.brandvik.Torvane.debug", path,
        [&path](TorvaneCommandRequest) -> Task<TorvaneCommandResponse> {
            TorvaneCommandResponse response;
            response.ok = true;
            response.code = "ok";
            response.message = "Torvane is running.";
            response.status = TorvaneStatusPayload{"Torvane", "dev.brandvik.Torvane.debug", "0.1.0", "1", "granted", 12,
                                                   "Default", path};
            co_return response;
        },
        TaskContext(loop, loop), sockets, Logger(), telemetry);
    std::thread mainThread([&] { loop.run(); });
    loop.post([&] { server.start(); });
    while (!server.isRunning()) std::this_thread::yield();

    const std::string request = statusRequestBytes();
    for (auto _ : state) benchmark::DoNotOptimize(testing::exchangeOverSocket(sockets, path, request));
    state.SetItemsProcessed(state.iterations());

    server.stop();
    loop.stop();
    mainThread.join();
}
BENCHMARK(BM_CommandServerStatusRoundTrip)->UseRealTime();

void BM_BareEchoServerRoundTrip(benchmark::State& state) {
    torvane::testing::TemporaryDirectory folder;
    const std::string path = (folder.path() / "echo.sock").string();
    os::LinuxLocalSockets sockets;
    auto listener = sockets.listen(path, 8);
    if (!listener) {
        state.SkipWithError("listen failed");
        return;
    }
    std::thread echo([&] {
        for (;;) {
            auto accepted = (*listener)->accept();
            if (accepted.status != os::LocalListener::AcceptStatus::accepted) return;
            const auto read = accepted.connection->readToEnd(1 << 20, std::chrono::seconds(30));
            (void)accepted.connection->writeAll(read.bytes);
        }
    });

    const std::string request = statusRequestBytes();
    for (auto _ : state) benchmark::DoNotOptimize(testing::exchangeOverSocket(sockets, path, request));
    state.SetItemsProcessed(state.iterations());

    (*listener)->close();
    echo.join();
}
BENCHMARK(BM_BareEchoServerRoundTrip)->UseRealTime();

}  // namespace

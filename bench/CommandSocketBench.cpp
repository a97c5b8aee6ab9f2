#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "Features/CommandAPI/TorvaneCommandServer.hpp"
#include "Features/Telemetry/RecordingAnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/RunLoop.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"

// A status request's round trip through the command server (accept, a serving thread, the hop to
// the main loop and back, JSON both ways) beside the same exchange with a bare echo server on the
// same kind of socket, which shows what the transport alone costs. Each benchmark's items per
// second is the number of sequential requests one client gets answered in a second.

namespace {

using namespace torvane;

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "torvane-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string statusRequestBytes() {
    TorvaneCommandRequest request;
    request.command = TorvaneCommand::status;
    return encodeCommandRequest(request);
}

// One client exchange: connect, send, end the sending side, read the whole answer.
std::string exchange(os::LocalSockets& sockets, const std::string& path, const std::string& bytes) {
    auto connection = sockets.connect(path);
    if (!connection) throw std::runtime_error("no server");
    (void)(*connection)->writeAll(bytes);
    (*connection)->finishWriting();
    return (*connection)->readToEnd(1 << 20, std::chrono::seconds(30)).bytes;
}

void BM_CommandServerStatusRoundTrip(benchmark::State& state) {
    TemporaryFolder folder;
    const std::string path = folder.file("command.sock");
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
    for (auto _ : state) benchmark::DoNotOptimize(exchange(sockets, path, request));
    state.SetItemsProcessed(state.iterations());

    server.stop();
    loop.stop();
    mainThread.join();
}
BENCHMARK(BM_CommandServerStatusRoundTrip)->UseRealTime();

void BM_BareEchoServerRoundTrip(benchmark::State& state) {
    TemporaryFolder folder;
    const std::string path = folder.file("echo.sock");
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
    for (auto _ : state) benchmark::DoNotOptimize(exchange(sockets, path, request));
    state.SetItemsProcessed(state.iterations());

    (*listener)->close();
    echo.join();
}
BENCHMARK(BM_BareEchoServerRoundTrip)->UseRealTime();

}  // namespace

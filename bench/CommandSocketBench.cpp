#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Features/CommandAPI/CommandRoutingFakes.hpp"
#include "Features/CommandAPI/CommandSocketTestSupport.hpp"
#include "Features/CommandAPI/TorvaneCommandRouter.hpp"
#include "Features/CommandAPI/TorvaneCommandServer.hpp"
#include "Features/Telemetry/RecordingAnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/RunLoop.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/UsKeyboardLayout.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::command_socket_bench {

// A status request's round trip through the command server and the command router (accept, the
// serving thread, the hop to the main loop, the router's status answer and its way back, JSON both
// ways), alone and with 40 idle clients connected meanwhile, beside the same exchange with a bare
// echo server on the same kind of socket, which shows what the transport alone costs. Each
// benchmark's items per second is the number of sequential requests one client gets answered in a
// second.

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
    // The router as the program builds it, over stand-ins for the settings and the switching hub
    // (a status request reads the settings, the bundle and the permission, and nothing else).
    torvane::testing::FakeRoutingSettings settings;
    settings.current.bindings.resize(12);
    torvane::testing::FakeRoutingCoordinator coordinator;
    torvane::testing::FakeInstalledApps installed;
    torvane::testing::FakePermission permission;
    torvane::testing::FakeFolderReferences folderReferences;
    const os::SelectedKeyboardLayoutProvider keyboardLayouts(std::make_shared<os::UsKeyboardLayout>());
    DiagnosticStateReporter diagnosticStates;
    TorvaneCommandRouter router(TorvaneCommandRouterServices{
        .settingsStore = settings,
        .coordinator = coordinator,
        .appProvider = installed,
        .permissionClient = permission,
        .bundle = os::BundleInfo{.bundleIdentifier = "dev.brandvik.Torvane.debug",
                                 .infoDictionary = {{"CFBundleName", "Torvane"},
                                                    {"CFBundleShortVersionString", "0.1.0"},
                                                    {"CFBundleVersion", "1"}}},
        .socketPath = path,
        .profileSwitcher = [](const std::string&) { return false; },
        .regressionHandler = nullptr,
        .keyboardLayouts = keyboardLayouts,
        .folderReferences = folderReferences,
        .diagnosticStateReporter = diagnosticStates,
        .telemetry = telemetrySignalSink(telemetry),
    });
    // Idle clients stay for the whole run.
    TorvaneCommandServerLimits limits;
    limits.requestReadTimeout = std::chrono::hours(1);
    TorvaneCommandServer server(
        "dev.brandvik.Torvane.debug", {path},
        [&router](TorvaneCommandRequest request) { return router.handle(std::move(request), TorvaneCommandSource::commandLine); },
        TaskContext(loop, loop), sockets, Logger(), telemetry, limits);
    std::thread mainThread([&] { loop.run(); });
    loop.post([&] { server.start(); });
    while (!server.isRunning()) std::this_thread::yield();
    std::vector<std::unique_ptr<os::LocalConnection>> idleClients;
    for (std::int64_t index = 0; index < state.range(0); ++index) {
        auto connection = sockets.connect(path, std::chrono::seconds(5));
        if (!connection) {
            state.SkipWithError("an idle client could not connect");
            break;
        }
        idleClients.push_back(std::move(*connection));
    }

    const std::string request = statusRequestBytes();
    for (auto _ : state) benchmark::DoNotOptimize(testing::exchangeOverSocket(sockets, path, request));
    state.SetItemsProcessed(state.iterations());

    server.stop();
    loop.stop();
    mainThread.join();
}
BENCHMARK(BM_CommandServerStatusRoundTrip)->ArgName("idleClients")->Arg(0)->Arg(40)->UseRealTime();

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

}  // namespace torvane::command_socket_bench

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/Logger.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "Foundation/TaskHandle.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "Platform/Applications/LiveApplicationProvider.hpp"

namespace torvane::testing {

// What a live application provider needs, taken from a simulated desktop.
inline LiveApplicationProviderServices providerServices(os::SimulatedDesktop& desktop, WorkQueue& scanQueue,
                                                        Logger logger,
                                                        const os::BundleReader* bundleReader = nullptr) {
    return LiveApplicationProviderServices{
        .workspace = desktop.workspace(),
        .privateWindowServer = desktop.privateWindowServer(),
        .applicationFolders = desktop.applicationFolders(),
        .bundleReader = bundleReader ? *bundleReader : desktop.bundleReader(),
        .keyEvents = desktop.keyboard(),
        .eventMonitors = desktop.keyboard().eventMonitors(),
        .scanQueue = scanQueue,
        .logger = std::move(logger),
    };
}

// A live application provider on a simulated desktop, with its "Switching" log in memory and its
// installed-app scans on a queue the test runs by hand.
class ApplicationProviderWorld {
public:
    explicit ApplicationProviderWorld(const os::DesktopBuilder& builder) : world(builder) {}

    os::SimulatedWorld world;
    os::SimulatedDesktop& desktop = world.desktop;
    std::shared_ptr<MemoryLogStore> logs = std::make_shared<MemoryLogStore>();
    Logger logger{"Switching", logs, world.clock};
    ManualWorkQueue scanQueue;
    TaskContext context{world.executor, world.clock};
    std::shared_ptr<LiveApplicationProvider> provider =
        LiveApplicationProvider::make(providerServices(desktop, scanQueue, logger));

    // Runs the task to its end on the manual executor (and the scan queue) and returns its result.
    template <typename T>
    T run(Task<T> task) {
        auto handle = spawn(context, std::move(task));
        settle();
        if (!handle.isDone()) throw std::runtime_error("The task did not finish.");
        if constexpr (std::is_void_v<T>) {
            handle.result();
        } else {
            return handle.result();
        }
    }

    // Runs the executor and the scan queue until neither has work.
    void settle() {
        do {
            world.runUntilIdle();
        } while (scanQueue.runAll() > 0);
    }

    std::vector<std::string> messages() const { return logs->messages(); }
    std::vector<LogEntry> entries() const { return logs->allEntries(); }
};

}  // namespace torvane::testing

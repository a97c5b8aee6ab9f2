#pragma once

// The window provider alone on a simulated desktop, for the discovery and listing benchmarks:
// logs go nowhere and cache writes are dropped.

#include <filesystem>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "BusyDesktop.hpp"
#include "Features/Telemetry/AppLoggers.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"

namespace torvane::bench {

// The window provider and what it works with, on a simulated desktop (the busy one unless told).
struct ProviderWorld {
    explicit ProviderWorld(const os::DesktopDescription& description = busyDesktop()) : world(description) { rebuild(); }

    // As after a restart of the program: the same desktop and cache file, nothing held.
    void rebuild(bool keepsCache = true) {
        provider.reset();
        std::vector<SpaceWindowCacheEntry> cached;
        if (keepsCache && cache) cached = cache->entries();
        cache.reset();
        backend.reset();
        spaces.reset();
        spaces = std::make_unique<PrivateSpaceDiagnostics>(desktop.privateWindowServer(), desktop.screens(),
                                                           loggers.spaceDiagnostics);
        backend = std::make_unique<PrivateWindowFocusBackend>(desktop.privateWindowServer(), desktop.accessibility(),
                                                              world.clock, loggers.accessibility,
                                                              loggers.spaceDiagnostics, TelemetrySignalSink{});
        cache = std::make_unique<SpaceWindowCacheStore>(std::filesystem::temp_directory_path() / "torvane-bench-none" /
                                                            "space-window-cache.json",
                                                        queue, [] {}, world.clock, processInfo, loggers.spaceDiagnostics);
        for (const auto& entry : cached) {
            cache->recordWindow(app(entry.processIdentifier), entry.cgWindowID, entry.remoteAXElementID, entry.spaceIDs);
        }
        provider = std::make_unique<AccessibilityWindowProvider>(AccessibilityWindowProviderServices{
            desktop.accessibility(), desktop.windowServer(), desktop.screens(), desktop.workspace(), *backend, *spaces,
            *cache, animations, world.clock, loggers.accessibility, loggers.spaceDiagnostics, TelemetrySignalSink{}});
    }

    RunningAppSnapshot app(os::ProcessID pid) const {
        RunningAppSnapshot snapshot;
        snapshot.localizedName = desktop.app(pid).state.name.value_or("");
        snapshot.bundleIdentifier = desktop.app(pid).state.bundleIdentifier;
        snapshot.processIdentifier = pid;
        return snapshot;
    }

    // The stand-in reads a discovery pass makes of one app, without the system's own work: its
    // window list, the attributes of every listed window, and the window server's list. With
    // `everyWindow`, the attributes are read of those elements instead of the listed ones.
    void standInReadsOf(os::ProcessID pid, const std::vector<os::AXElement>* everyWindow = nullptr) {
        auto& ax = desktop.accessibility();
        const auto windows = ax.copyAttributeValue(ax.applicationElement(pid), os::AXAttribute::windows);
        for (const auto& element : everyWindow ? *everyWindow : std::get<std::vector<os::AXElement>>(*windows)) {
            for (const auto attribute : {os::AXAttribute::title, os::AXAttribute::role, os::AXAttribute::subrole,
                                         os::AXAttribute::minimized, os::AXAttribute::position, os::AXAttribute::size}) {
                benchmark::DoNotOptimize(ax.copyAttributeValue(element, attribute));
            }
        }
        benchmark::DoNotOptimize(desktop.windowServer().copyWindowInfo(os::WindowListOption::excludeDesktopElements, 0));
    }

    os::SimulatedWorld world;
    os::SimulatedDesktop& desktop = world.desktop;
    // A store that keeps nothing: logging is not what is measured.
    AppLoggers loggers = AppLoggers::make(Logger());
    os::FakeProcessInfo processInfo;
    DiscardingWorkQueue queue;
    AXWindowAnimationAttributeClient animations{desktop.accessibility(), "AXEnhancedUserInterface"};
    std::unique_ptr<PrivateSpaceDiagnostics> spaces;
    std::unique_ptr<PrivateWindowFocusBackend> backend;
    std::unique_ptr<SpaceWindowCacheStore> cache;
    std::unique_ptr<AccessibilityWindowProvider> provider;
};

}  // namespace torvane::bench

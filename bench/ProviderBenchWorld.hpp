#pragma once

// The window provider and what it works with, on a simulated desktop of a benchmark's own, as the
// window benchmarks share it. Logging and the Space window cache's writes are not what they
// measure: the loggers keep nothing and the cache's writes are dropped.

#include <filesystem>
#include <memory>
#include <vector>

#include "BusyDesktop.hpp"
#include "Features/Telemetry/AppLoggers.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"

namespace torvane::bench {

struct ProviderBenchWorld {
    explicit ProviderBenchWorld(const os::DesktopDescription& description) : world(description) { rebuild(); }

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

    os::SimulatedWorld world;
    os::SimulatedDesktop& desktop = world.desktop;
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

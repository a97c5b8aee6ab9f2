/*
 * Builds a real window provider, with its Spaces reader, focus backend and window cache, on top of
 * a simulated desktop, clock and work queue. Tests change or inspect the desktop through
 * `desktop`, act through `provider`, and read the results from the journal, `logs` and `signals`.
 * The base class only sets up the surroundings; `build` creates the four objects under test, and
 * the fixture calls it from its constructor.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AccessibilityTestSupport.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::testing {

// The window provider and everything it works with, on a simulated desktop of the test's own.
// The cache writes to a temporary folder through a queue the test drains.
class WindowProviderWorld {
public:
    // Leaves `provider` and the three objects it uses null until `build` runs.
    explicit WindowProviderWorld(const os::DesktopBuilder& builder) : world(builder) {}

    // A second provider over the same desktop and cache file, as after a restart of the program.
    void restart() {
        // Pending cache writes must reach the file first, or the new cache would start without
        // them. The objects then go in reverse order of building, the provider before those it was
        // given. Logs, signals and `activations` carry over.
        queue.runAll();
        provider.reset();
        cache.reset();
        backend.reset();
        spaces.reset();
        build();
    }

    RunningAppSnapshot app(os::ProcessID pid) const {
        const auto& simulated = desktop.app(pid);
        RunningAppSnapshot snapshot;
        snapshot.localizedName = simulated.state.name.value_or("");
        snapshot.bundleIdentifier = simulated.state.bundleIdentifier;
        snapshot.processIdentifier = pid;
        // Taken at the moment of the call, so a snapshot made before an activation keeps the old
        // value.
        snapshot.isActive = desktop.frontmostApp() == pid;
        snapshot.icon = "icon";
        return snapshot;
    }
    // The title must exist on the desktop, because the optional is dereferenced unchecked;
    // `element` relies on the same.
    os::WindowID window(std::string_view title) const { return *desktop.windowTitled(title); }
    os::AXElement element(std::string_view title) const { return desktop.windowElement(window(title)); }
    std::vector<std::string> titles(const std::vector<WindowSnapshot>& windows) const {
        std::vector<std::string> result;
        for (const auto& window : windows) result.push_back(window.title);
        return result;
    }
    // Activation as the application provider does it, on the desktop's workspace.
    AccessibilityWindowProvider::ActivateApp activation() {
        return [this](const RunningAppSnapshot& target, bool allWindows) {
            // Counted before the call, so refused activations count too.
            ++activations;
            return desktop.workspace().activate(target.processIdentifier, os::ActivationOptions{allWindows});
        };
    }

    os::SimulatedWorld world;
    // An alias into `world`, which must therefore be declared first; `animations` in turn needs
    // this reference.
    os::SimulatedDesktop& desktop = world.desktop;
    TemporaryDirectory folder;
    os::FakeProcessInfo processInfo;
    ManualWorkQueue queue;
    LogCapture logs{world.clock};
    SignalCapture signals;
    AXWindowAnimationAttributeClient animations{desktop.accessibility(), "AXEnhancedUserInterface"};
    std::unique_ptr<PrivateSpaceDiagnostics> spaces;
    std::unique_ptr<PrivateWindowFocusBackend> backend;
    std::unique_ptr<SpaceWindowCacheStore> cache;
    std::unique_ptr<AccessibilityWindowProvider> provider;
    int activations = 0;

protected:
    // The provider comes last because it is given the other three. Calling this again without the
    // resets in `restart` would replace those while the old provider still exists.
    void build() {
        spaces = std::make_unique<PrivateSpaceDiagnostics>(desktop.privateWindowServer(), desktop.screens(),
                                                           logs.loggers.spaceDiagnostics);
        backend = std::make_unique<PrivateWindowFocusBackend>(desktop.privateWindowServer(), desktop.accessibility(),
                                                              world.clock, logs.loggers.accessibility,
                                                              logs.loggers.spaceDiagnostics, signals.sink());
        cache = std::make_unique<SpaceWindowCacheStore>(folder.path() / "space-window-cache.json", queue,
                                                        [this] { queue.runAll(); }, world.clock, processInfo,
                                                        logs.loggers.spaceDiagnostics);
        provider = std::make_unique<AccessibilityWindowProvider>(AccessibilityWindowProviderServices{
            desktop.accessibility(), desktop.windowServer(), desktop.screens(), desktop.workspace(), *backend, *spaces,
            *cache, animations, world.clock, logs.loggers.accessibility, logs.loggers.spaceDiagnostics, signals.sink()});
    }
};

// A test fixture over a `WindowProviderWorld` built from the fixture's own desktop.
class WindowProviderTest : public ::testing::Test, public WindowProviderWorld {
protected:
    // The world base is complete by the time the body runs, so derived fixtures can use `provider`
    // in their own constructors.
    explicit WindowProviderTest(const os::DesktopBuilder& builder) : WindowProviderWorld(builder) { build(); }
};

}  // namespace torvane::testing

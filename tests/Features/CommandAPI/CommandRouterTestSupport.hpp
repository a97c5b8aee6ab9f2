/*
 * Puts a command router on top of fakes and lets a test send it a request and read the answer. The
 * test sets the fakes' fields, the first call of respond or router then builds the router over
 * them, and later calls reuse it. What the router did is read back from recorded members such as
 * switchedProfiles and signals.
 */
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/CommandAPI/CommandRoutingFakes.hpp"
#include "Features/CommandAPI/TorvaneCommandRouter.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/TaskHandle.hpp"
#include "OS/KeyboardLayout.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::testing {

// The router over fakes, on a manual executor; `respond` runs one request to its answer.
class CommandRouterFixture : public ::testing::Test {
protected:
    // Building waits for the first call so that a test can set regressionHandler, shortcutNaming
    // and the other inputs. Set them before that call, as the services are not put together again.
    TorvaneCommandRouter& router() {
        if (!router_) {
            router_.emplace(TorvaneCommandRouterServices{
                .settingsStore = settings,
                .coordinator = coordinator,
                .appProvider = installed,
                .permissionClient = permission,
                .bundle = bundle,
                .socketPath = "/tmp/torvane.dev.brandvik.Torvane.debug.sock",
                .profileSwitcher = [this](const std::string& id) {
                    // Recorded before the outcome is chosen, so a refused switch shows up in
                    // switchedProfiles too.
                    switchedProfiles.push_back(id);
                    if (!switcherSucceeds) return false;
                    // An id that matches no summary leaves all of them inactive and still reports
                    // success.
                    for (auto& summary : settings.summaries) summary.isActive = summary.id == id;
                    return true;
                },
                .regressionHandler = regressionHandler,
                .keyboardLayouts = keyboardLayouts,
                .folderReferences = folderReferences,
                .diagnosticStateReporter = diagnosticStates,
                .telemetry = [this](TelemetrySignal signal) { signals.push_back(std::move(signal)); },
                .shortcutNaming = shortcutNaming,
                .openSettingsWindow = openSettingsWindow,
            });
        }
        return *router_;
    }

    TorvaneCommandResponse respond(TorvaneCommandRequest request, TorvaneCommandSource source = TorvaneCommandSource::commandLine) {
        auto handle = spawn(context, router().handle(std::move(request), source));
        executor.runUntilIdle();
        // The executor has run out of work by now, so a task that is still waiting is reported
        // before its result is read.
        EXPECT_TRUE(handle.isDone());
        return handle.result();
    }

    static TorvaneCommandRequest requestFor(TorvaneCommand command) {
        TorvaneCommandRequest request;
        request.command = command;
        return request;
    }

    FakeRoutingSettings settings;
    FakeRoutingCoordinator coordinator;
    FakeInstalledApps installed;
    FakePermission permission;
    os::BundleInfo bundle{.bundleIdentifier = "dev.brandvik.Torvane.debug",
                          .infoDictionary = {{"CFBundleName", "Torvane"},
                                             {"CFBundleShortVersionString", "1.4.0"},
                                             {"CFBundleVersion", "812"}}};
    RegressionCommandHandling* regressionHandler = nullptr;
    bool switcherSucceeds = true;
    std::function<bool()> openSettingsWindow{};
    ShortcutNaming shortcutNaming{};
    std::vector<std::string> switchedProfiles;
    os::SelectedKeyboardLayoutProvider keyboardLayouts{usLayout()};
    FakeFolderReferences folderReferences;
    DiagnosticStateReporter diagnosticStates;
    std::vector<TelemetrySignal> signals;
    // The clock takes the executor and the context takes both, so these three have to stay in this
    // order.
    ManualExecutor executor;
    ManualClock clock{executor};
    TaskContext context{executor, clock};

private:
    // Declared last so that it is destroyed first, while the fakes, executor and clock it was
    // built over still exist.
    std::optional<TorvaneCommandRouter> router_;
};

}  // namespace torvane::testing

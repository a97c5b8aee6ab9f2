#pragma once

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "AppContainerTestSupport.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"

namespace torvane::testing {

// The program started on a desktop description of the test's own, with a manual executor and a
// manual clock, placements unanimated, and the user's app in front again after the first start's
// welcome window brought the program itself forward.
class ManualClockContainerTest : public AppContainerTest {
protected:
    // Starts the program on `desktopDescription` and brings `app`'s `window` forward; as `variant`
    // when one is given.
    void startOn(std::string_view desktopDescription, std::string_view app, std::string_view window,
                 std::optional<AppVariant> variant = std::nullopt) {
        const auto file = root_ / "desktop.yaml";
        std::ofstream(file) << desktopDescription;
        AppContainerOptions options = this->options();
        options.desktopFile = file;
        options.mainExecutor = &executor_;
        options.clock = &clock_;
        options.variant = variant;
        container_ = std::make_unique<AppContainer>(options);
        container_->start();
        AppSettings settings = container_->settings().settings();
        settings.animatesQuickLayoutPlacement = false;
        container_->settings().setSettings(settings);
        settle();
        bringForward(app, window);
    }
    void TearDown() override {
        if (!container_) return;
        container_->stop();
        settle();
        container_.reset();
    }

    AppContainer& container() { return *container_; }
    os::SimulatedDesktop& desktop() { return container_->desktop(); }

    void settle() { executor_.runUntilIdle(); }
    // Moves the clock on in steps of 10 ms, running what falls due.
    void advance(Duration total) {
        using namespace std::chrono_literals;
        for (Duration passed{}; passed < total; passed += 10ms) {
            clock_.advance(10ms);
            settle();
        }
    }
    // The user brings the window's app to the front with that window focused.
    void bringForward(std::string_view app, std::string_view title) {
        desktop().activateApp(*desktop().pidOfApp(app));
        desktop().focusWindow(*desktop().windowTitled(title));
        settle();
    }
    // The window's frame as the program reads it: screen space, y up.
    Rect frameOf(std::string_view title) {
        auto& switching = container_->coordinator();
        switching.refreshRunningApps();
        for (const auto& app : switching.runningApps()) {
            for (const auto& snapshot : container_->windows().provider().windows(app, true, false)) {
                if (snapshot.title == title) return container_->windows().provider().currentFrame(snapshot).value_or(Rect{});
            }
        }
        ADD_FAILURE() << "no window " << title;
        return {};
    }

    ManualExecutor executor_;
    ManualClock clock_{executor_};
    std::unique_ptr<AppContainer> container_;
};

}  // namespace torvane::testing

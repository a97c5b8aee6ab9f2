#pragma once

#include <vector>

#include "Features/Regression/FixtureAppSession.hpp"
#include "OS/HostedWindows.hpp"

namespace torvane {

namespace os {
class Screens;
}

// A fixture app of a desktop whose apps have no program of their own (the simulated desktop): its
// windows are opened through `os::HostedWindows` for the app's process and read back from the
// desktop. Main thread.
class HostedFixtureWindows final : public FixtureAppWindows {
public:
    HostedFixtureWindows(os::HostedWindows& windows, os::Screens& screens, os::ProcessID app);

    void prepare(const FixtureIPCPreparation& preparation) override;
    FixtureAppState state() override;
    std::int64_t processIdentifier() const override { return app_; }

private:
    struct Window {
        std::string id;
        std::string title;
        os::WindowID number = 0;
    };

    void closeAll();

    os::HostedWindows& windows_;
    os::Screens& screens_;
    os::ProcessID app_;
    std::vector<Window> opened_;
    std::optional<std::string> lastKeyWindowID_;
};

}  // namespace torvane

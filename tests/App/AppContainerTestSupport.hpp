#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "App/AppContainer.hpp"
#include "Settings/AppVariant.hpp"
#include "ShellTestSupport.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane {

// Points the program's configuration and data folders at a temporary folder for one test.
class AppContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment_.set("XDG_CONFIG_HOME", (root_ / "config").string());
        environment_.set("XDG_DATA_HOME", (root_ / "data").string());
        // What the program keeps in the temporary folder (the previews' scratch settings) stays
        // in the test's own.
        std::filesystem::create_directories(root_ / "tmp");
        environment_.set("TMPDIR", (root_ / "tmp").string());
    }

    // The command socket of the test's own, so no test meets a running program's socket.
    std::string socketPath() const { return (root_ / "command.sock").string(); }
    AppContainerOptions options() const { return AppContainerOptions{.commandSocketPath = socketPath()}; }

    std::filesystem::path configFolder() const { return root_ / "config" / appVariantDisplayName(currentBundleIdentifier()); }

    // The "App" lines other than the logged steps of building, starting and stopping.
    static std::vector<LogEntry> appEntries(const AppContainer& container) {
        auto entries = container.logStore()->entries(WallTime{}, std::set<std::string>{"App"});
        std::erase_if(entries, [](const LogEntry& entry) { return entry.message.starts_with("AppContainer "); });
        return entries;
    }

    // The notices the program logged, in order: all it shows of them until the notice panel exists.
    static std::vector<std::string> notices(const AppContainer& container) {
        std::vector<std::string> result;
        for (const auto& entry : appEntries(container)) {
            if (entry.message.starts_with("Notice: ")) result.push_back(entry.message);
        }
        return result;
    }

    // The steps of one phase ("build", "start", "stop") of the newest container, in the order
    // logged. The log file is shared by every container of a test, as by every run of the program.
    static std::vector<std::string> steps(const AppContainer& container, const std::string& phase) {
        std::vector<std::string> result;
        const std::string prefix = "AppContainer " + phase + " step=";
        for (const auto& entry : container.logStore()->entries(WallTime{}, std::set<std::string>{"App"})) {
            if (entry.message == "AppContainer build step=settingsStore") result.clear();
            if (entry.message.starts_with(prefix)) result.push_back(entry.message.substr(prefix.size()));
        }
        return result;
    }

    static std::string contents(const std::filesystem::path& file) {
        std::ifstream stream(file, std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    testing::TemporaryDirectory temporary_;
    std::filesystem::path root_ = temporary_.path();
    testing::ScopedEnvironment environment_;
};

}  // namespace torvane

#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Telemetry/RecordingAnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/InMemoryUserDefaults.hpp"
#include "OS/KeyboardLayout.hpp"
#include "Settings/SettingsDocumentRepository.hpp"
#include "Settings/SettingsFile.hpp"
#include "Settings/SettingsStore.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::testing {

// A settings store on a file in a fresh temporary folder, with in-memory user defaults, a manual
// clock, an in-memory "App" log and a telemetry recorder whose tasks wait on a manual queue and
// reach a recording analytics client. Telemetry is allowed in this process until a test sets the
// test-runner variable (`silenceTelemetryAsUnderTheTestRunner`).
//
//     class MyTest : public SettingsStoreFixture {};
//     TEST_F(MyTest, Something) {
//         auto& store = makeStore();
//         store.setLayoutEnabled(false);
//         EXPECT_EQ(settingsChangedSignals(), ...);
//     }
class SettingsStoreFixture : public ::testing::Test {
protected:
    // The file the store uses: "settings.json" in the temporary folder unless a test changes it
    // before `makeStore`.
    std::filesystem::path settingsPath() const { return directory.path() / fileName; }

    void writeSettingsFile(std::string_view contents) const {
        std::ofstream out(settingsPath(), std::ios::binary | std::ios::trunc);
        out << contents;
    }

    std::string readSettingsFile() const { return readFileText(settingsPath()); }

    static std::string readFileText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool settingsFileExists() const { return std::filesystem::exists(settingsPath()); }

    SettingsDocumentRepository repository() const {
        return SettingsDocumentRepository(SettingsFile::at(settingsPath()), keyboardLayouts);
    }
    void writeDocument(const SettingsDocument& document) const { repository().save(document); }
    SettingsDocument readDocument() const { return repository().load(); }
    // What loading the file fails with, as the store reports it; empty when it loads.
    std::string loadErrorText() const {
        try {
            (void)repository().load();
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }

    // A document with one default profile per (id, name), in order.
    static SettingsDocument documentWithProfiles(const std::vector<std::pair<std::string, std::string>>& idsAndNames) {
        SettingsDocument document;
        for (const auto& [id, name] : idsAndNames) {
            document.profiles.push_back(SettingsProfile{.id = id, .name = name, .icon = SettingsProfileIcon::spark,
                                                        .settings = ProfileSettings::defaults()});
        }
        return document;
    }

    // The files in the temporary folder, by name, sorted.
    std::vector<std::string> folderFileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Builds (or rebuilds, as a fresh start-up would) the store on the current file and defaults.
    SettingsStore& makeStore() {
        store.reset();
        store = std::make_unique<SettingsStore>(
            SettingsDocumentRepository(SettingsFile::at(settingsPath()), keyboardLayouts), userDefaults, telemetry,
            appLogger, clock);
        return *store;
    }

    void silenceTelemetryAsUnderTheTestRunner() {
        processInfo.setEnvironmentValue("XCTestConfigurationFilePath", "/tmp/run.xctestconfiguration");
    }

    // Runs the pending telemetry tasks and returns every call the analytics client has seen so far.
    std::vector<RecordingAnalyticsClient::Call> analyticsCalls() {
        workQueue.runAll();
        return analyticsClient->calls();
    }

    // Runs the pending telemetry tasks and returns the signals recorded so far, in order.
    std::vector<TelemetrySignal> recordedSignals() {
        workQueue.runAll();
        return analyticsClient->recordedSignals();
    }

    // The "settings.changed" signals recorded so far, as ("setting", "value") pairs.
    std::vector<std::pair<std::string, TelemetryValue>> settingsChangedSignals() {
        std::vector<std::pair<std::string, TelemetryValue>> changes;
        for (const auto& signal : recordedSignals()) {
            if (signal.name != "settings.changed") continue;
            const auto setting = signal.parameters.find("setting");
            const auto value = signal.parameters.find("value");
            const std::string* name = setting == signal.parameters.end() ? nullptr : setting->second.stringValue();
            changes.emplace_back(name ? *name : std::string(),
                                 value == signal.parameters.end() ? TelemetryValue("") : value->second);
        }
        return changes;
    }

    // Forgets what telemetry and the log have seen so far (after start-up, say).
    void clearRecords() {
        workQueue.runAll();
        analyticsClient->clear();
        logStore->clear();
    }

    std::vector<LogEntry> appLogEntries() const { return logStore->allEntries(); }
    std::vector<std::string> appLogMessages() const { return logStore->messages(); }

    TemporaryDirectory directory;
    std::string fileName = "settings.json";
    os::SelectedKeyboardLayoutProvider keyboardLayouts{usLayout()};
    os::InMemoryUserDefaults userDefaults;
    os::FakeProcessInfo processInfo;
    ManualExecutor executor;
    ManualClock clock{executor};
    ManualWorkQueue workQueue;
    std::shared_ptr<RecordingAnalyticsClient> analyticsClient = std::make_shared<RecordingAnalyticsClient>();
    TelemetryRecorder telemetry{processInfo, workQueue, [client = analyticsClient](auto) { return client; }};
    std::shared_ptr<MemoryLogStore> logStore = std::make_shared<MemoryLogStore>();
    Logger appLogger{"App", logStore, clock};
    std::unique_ptr<SettingsStore> store;
};

}  // namespace torvane::testing

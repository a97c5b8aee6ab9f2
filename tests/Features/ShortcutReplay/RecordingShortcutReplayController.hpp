#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayControlling.hpp"
#include "Foundation/BoundedRecords.hpp"
#include "Foundation/Signal.hpp"

namespace torvane {

// Shortcut replay as the services that drive it see it, for their tests: it keeps the files and the
// playing state a test gives it and records the newest requests in order ("reloadFiles",
// "play <path>", "stop", "openFolder", "shutdown").
class RecordingShortcutReplayController final : public ShortcutReplayControlling {
public:
    explicit RecordingShortcutReplayController(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<ShortcutReplayFile>& files() const override { return files_; }
    bool isPlaying() const override { return isPlaying_; }
    Subscription observeChanges(std::function<void()> handler) override;

    void reloadFiles() override { appendBounded(requests_, "reloadFiles"); }
    void play(const std::filesystem::path& file) override { appendBounded(requests_, "play " + file.string()); }
    void stop() override { appendBounded(requests_, "stop"); }
    void openFolder() override { appendBounded(requests_, "openFolder"); }
    void shutdown() override { appendBounded(requests_, "shutdown"); }

    void setFiles(std::vector<ShortcutReplayFile> files);
    void setPlaying(bool isPlaying);
    const std::vector<std::string>& requests() const { return requests_; }

private:
    std::filesystem::path folder_;
    std::vector<ShortcutReplayFile> files_;
    bool isPlaying_ = false;
    std::vector<std::string> requests_;
    Signal<> changed_;
};

}  // namespace torvane

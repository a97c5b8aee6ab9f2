#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/Logger.hpp"
#include "OS/UserDefaults.hpp"

namespace torvane::os {

// User defaults kept as one JSON object in a file of the support folder, rewritten atomically on
// every change. A file that exists but cannot be read or parsed (nested too deeply, say) is never
// overwritten: it is renamed to "<name>.unreadable-<UTC time>" before the first write, and both
// steps are logged. Something at the path that is not a file (a folder, a named pipe, a link that
// leads nowhere) is never opened in a way that could wait, never moved and never replaced: the
// values then live in memory for this run. Thread-safe.
class JsonFileUserDefaults final : public UserDefaults {
public:
    static constexpr std::string_view defaultFileName = "user-defaults.json";

    // Reads the file at once. `wallTime` names the unreadable copy; the system clock when empty.
    JsonFileUserDefaults(std::filesystem::path supportFolder, Logger logger, WallTimeSource wallTime = {},
                         std::string fileName = std::string(defaultFileName));

    std::optional<nlohmann::json> value(std::string_view key) const override;
    void setValue(std::string_view key, nlohmann::json value) override;
    void removeValue(std::string_view key) override;

    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    void persistLocked();
    bool moveUnreadableFileAsideLocked();

    std::filesystem::path file_;
    Logger logger_;
    WallTimeSource wallTime_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    bool unreadableFileInTheWay_ = false;
    std::optional<std::string> lastSaveFailure_;
};

}  // namespace torvane::os

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/Logger.hpp"

namespace torvane::os {

struct FileLogStoreOptions {
    std::string fileName = "torvane.log";
    // The current file is rotated before a line would take it past this size.
    std::uintmax_t rotationSize = 2 * 1024 * 1024;
    // Rotated files kept besides the current one: "torvane.log.1" (newest) to ".N" (oldest).
    int keptGenerations = 3;
    // Lines below this level are not written to the file: the newest `keptInMemory` of them stay
    // in memory, where `entries` reads them with the file's, so an export made while the program
    // runs still has them while a key press costs no write for them.
    LogLevel lowestWrittenLevel = LogLevel::debug;
    std::size_t keptInMemory = 2000;
};

// A log store in a folder: one line per entry, tab-separated fields
//   2024-05-01T08:09:10.123Z <TAB> info <TAB> dev.brandvik.Torvane <TAB> App <TAB> message
// with backslash, tab, line breaks and other control characters escaped, so every entry stays on
// one line whatever it says. A line is written whole or not at all: one that a full disk cuts short
// is taken back out. Lines that do not parse (a line cut short by a crash) are skipped when reading
// back. Only a regular file (or a link to one) is written: with anything else in its place lines
// are dropped and `fileProblem` says why. Lines below `lowestWrittenLevel` are kept in memory only.
// The lines name windows, apps and paths, so the folder is the user's alone (0700) and so are the
// files (0600); the first line tightens a folder and files that an earlier version made readable to
// others. Thread-safe.
class FileLogStore final : public LogStore {
public:
    explicit FileLogStore(std::filesystem::path folder, FileLogStoreOptions options = {});
    ~FileLogStore() override;
    FileLogStore(const FileLogStore&) = delete;
    FileLogStore& operator=(const FileLogStore&) = delete;

    // Creates the folder (owner-only) when needed; a line that cannot be written is dropped.
    void append(const LogEntry& entry) override;
    // Reads the rotated files and the current one, oldest first. A missing file holds no entries;
    // a file that exists but cannot be read throws `LogStoreError`.
    std::vector<LogEntry> entries(WallTime since,
                                  std::optional<std::set<std::string>> categories = std::nullopt) const override;

    std::filesystem::path currentFile() const;
    // Why lines are not being written to the current file (it is a named pipe, say), as a full
    // sentence; nothing while they are, or before the first line.
    std::optional<std::string> fileProblem() const;

    // The line written for an entry (with its line feed), and the entry read from a line.
    static std::string encodedLine(const LogEntry& entry);
    static std::optional<LogEntry> decodedLine(std::string_view line);

private:
    bool openLocked();
    void rotateLocked();
    std::filesystem::path generationFile(int generation) const;

    std::filesystem::path folder_;
    FileLogStoreOptions options_;
    mutable std::mutex mutex_;
    int fd_ = -1;
    std::uintmax_t size_ = 0;
    std::optional<std::string> fileProblem_;
    bool privacyChecked_ = false;
    std::deque<LogEntry> memoryEntries_;
};

}  // namespace torvane::os

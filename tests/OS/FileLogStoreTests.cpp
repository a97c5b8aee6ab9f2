#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "TestSupport/TemporaryDirectory.hpp"
#include "Foundation/AtomicFile.hpp"
#include "OS/Linux/FileLogStore.hpp"

namespace torvane::file_log_store_tests {

namespace fs = std::filesystem;
using namespace torvane;
using namespace torvane::os;
using namespace std::chrono_literals;

namespace {

const WallTime base{1714550950123ms};  // 2024-05-01T08:09:10.123Z

LogEntry entry(std::string message, std::chrono::milliseconds offset = 0ms, std::string category = "App",
               LogLevel level = LogLevel::info) {
    return {base + offset, level, "dev.brandvik.Torvane", std::move(category), std::move(message)};
}

// Lets files of this process grow only to `size` bytes, as a full disk would: a write that crosses
// the limit is cut short there, and the next one fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t size) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = size;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

class FileLogStoreTest : public ::testing::Test {
protected:
    torvane::testing::TemporaryDirectory temporary;
    fs::path root = temporary.path();
};

}  // namespace

TEST_F(FileLogStoreTest, WritesOneEscapedLinePerEntryAndReadsItBack) {
    struct Case {
        std::string message;
        std::string written;
    };
    const Case cases[] = {
        {"Started", "Started"},
        {"two\nlines\r\n", "two\\nlines\\r\\n"},
        {"tab\there", "tab\\there"},
        {"back\\slash \\n literally", "back\\\\slash \\\\n literally"},
        {std::string("bell\x07 nul\0 end", 14), "bell\\x07 nul\\x00 end"},
        {"Blåbær – ✓", "Blåbær – ✓"},
        {"", ""},
    };
    FileLogStore store(root / "logs");  // the folder is created on first use
    std::string expectedFile;
    std::vector<LogEntry> expectedEntries;
    for (const auto& [message, written] : cases) {
        store.append(entry(message));
        expectedFile += "2024-05-01T08:09:10.123Z\tinfo\tdev.brandvik.Torvane\tApp\t" + written + "\n";
        expectedEntries.push_back(entry(message));
    }
    EXPECT_EQ(readFile(root / "logs" / "torvane.log"), expectedFile);
    EXPECT_EQ(store.entries(WallTime{}), expectedEntries);
    EXPECT_EQ(FileLogStore(root / "logs").entries(WallTime{}), expectedEntries);  // a later run reads them too
}

TEST_F(FileLogStoreTest, FiltersBySinceAndCategoriesAndSkipsDamagedLines) {
    FileLogStore store(root);
    store.append(entry("old", 0ms, "Switching"));
    store.append(entry("telemetry", 10ms, "Telemetry", LogLevel::debug));
    store.append(entry("new", 20ms, "Hotkeys", LogLevel::fault));
    std::ofstream(root / "torvane.log", std::ios::app) << "garbage\n"
                                                       << "2024-05-01T08:09:10.200Z\tloud\tx\tApp\tbad level\n"
                                                       << "2024-05-01T08:09:10.200Z\tinfo\tx\tApp\tbad \\q escape\n"
                                                       << "2024-05-01T08:09:10.200Z\tinfo\tx\tApp";  // cut short
    FileLogStore nextRun(root);
    nextRun.append(entry("after the damage", 30ms, "App", LogLevel::defaultLevel));

    const std::vector<LogEntry> recent = {entry("telemetry", 10ms, "Telemetry", LogLevel::debug),
                                          entry("new", 20ms, "Hotkeys", LogLevel::fault)};
    EXPECT_EQ(store.entries(base + 10ms, std::set<std::string>{"Telemetry", "Hotkeys"}), recent);
    const auto exported = store.entries(base, std::set<std::string>{"App", "Hotkeys", "Switching"});
    ASSERT_EQ(exported.size(), 3u);
    EXPECT_EQ(exported[0].message, "old");
    EXPECT_EQ(exported[1].message, "new");
    EXPECT_EQ(exported[2], entry("after the damage", 30ms, "App", LogLevel::defaultLevel));
}

TEST_F(FileLogStoreTest, RotatesAtTheSizeLimitKeepingTheNewestGenerations) {
    const std::string line = FileLogStore::encodedLine(entry("message 0"));
    FileLogStore store(root, {.fileName = "torvane.log", .rotationSize = line.size() * 2, .keptGenerations = 2});
    for (int i = 0; i < 7; ++i) store.append(entry("message " + std::to_string(i), std::chrono::milliseconds(i)));

    // Two lines per file: 0-1 were dropped with the oldest generation.
    EXPECT_EQ(readFile(root / "torvane.log.2"), FileLogStore::encodedLine(entry("message 2", 2ms)) +
                                                      FileLogStore::encodedLine(entry("message 3", 3ms)));
    EXPECT_EQ(readFile(root / "torvane.log"), FileLogStore::encodedLine(entry("message 6", 6ms)));
    EXPECT_FALSE(fs::exists(root / "torvane.log.3"));
    std::vector<std::string> messages;
    for (const auto& read : store.entries(WallTime{})) messages.push_back(read.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"message 2", "message 3", "message 4", "message 5", "message 6"}));
}

// Lines below the written level cost a key press no write: they stay in memory, the newest few,
// and are read back in their place among the file's, by this store only.
TEST_F(FileLogStoreTest, LinesBelowTheWrittenLevelStayInMemoryAndAreReadBackInTheirPlace) {
    FileLogStore store(root, {.lowestWrittenLevel = LogLevel::defaultLevel, .keptInMemory = 2});
    const std::vector<LogEntry> appended = {
        entry("debug 1", 1ms, "App", LogLevel::debug),  entry("notice 2", 2ms, "App", LogLevel::defaultLevel),
        entry("info 3", 3ms, "Switching", LogLevel::info), entry("error 4", 4ms, "App", LogLevel::error),
        entry("info 5", 5ms, "App", LogLevel::info),     entry("fault 6", 6ms, "Hotkeys", LogLevel::fault),
    };
    for (const auto& line : appended) store.append(line);

    EXPECT_EQ(readFile(root / "torvane.log"), FileLogStore::encodedLine(appended[1]) + FileLogStore::encodedLine(appended[3]) +
                                                  FileLogStore::encodedLine(appended[5]));
    // "debug 1" made way for the two newer lines kept in memory.
    EXPECT_EQ(store.entries(WallTime{}),
              (std::vector<LogEntry>{appended[1], appended[2], appended[3], appended[4], appended[5]}));
    EXPECT_EQ(store.entries(base + 3ms, std::set<std::string>{"App"}), (std::vector<LogEntry>{appended[3], appended[4]}));
    EXPECT_EQ(FileLogStore(root).entries(WallTime{}), (std::vector<LogEntry>{appended[1], appended[3], appended[5]}));
}

TEST_F(FileLogStoreTest, MissingStoreIsEmptyAndUnreadableOneThrows) {
    EXPECT_TRUE(FileLogStore(root / "nothing here").entries(WallTime{}).empty());

    fs::create_directory(root / "torvane.log.1");
    try {
        FileLogStore(root).entries(WallTime{});
        FAIL() << "expected LogStoreError";
    } catch (const LogStoreError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The file \"" + (root / "torvane.log.1").string() + "\" could not be read: Is a directory.");
    }

    // Appending never throws, even where no file can be made.
    std::ofstream(root / "plain") << "x";
    FileLogStore underFile(root / "plain");
    EXPECT_NO_THROW(underFile.append(entry("dropped")));
    EXPECT_EQ(readFile(root / "plain"), "x");
}

// Left unended, the cut line would swallow the next one, and both would be lost on reading.
TEST_F(FileLogStoreTest, ALineCutShortByAFullDiskIsTakenBackOut) {
    FileLogStore store(root);
    store.append(entry("before", 0ms));
    const auto size = fs::file_size(root / "torvane.log");
    {
        const FileSizeLimit fullDisk(size + 20);  // room for the start of the next line only
        store.append(entry("cut short by the full disk", 1ms));
        EXPECT_EQ(fs::file_size(root / "torvane.log"), size);
    }
    store.append(entry("after", 2ms));
    EXPECT_EQ(readFile(root / "torvane.log"),
              FileLogStore::encodedLine(entry("before", 0ms)) + FileLogStore::encodedLine(entry("after", 2ms)));
    EXPECT_EQ(store.entries(WallTime{}), (std::vector<LogEntry>{entry("before", 0ms), entry("after", 2ms)}));
}

// A pipe nobody reads would block every line once its buffer is full; lines are dropped instead,
// the store says why, and what stands there is left as it was.
TEST_F(FileLogStoreTest, WhatIsNotAFileInItsPlaceIsNeverWrittenOrWaitedOn) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    const Case cases[] = {
        {"named pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "it is a named pipe, not a regular file"},
        {"device", [](const fs::path& file) { fs::create_symlink("/dev/null", file); }, "it is a device, not a regular file"},
        {"dangling link", [](const fs::path& file) { fs::create_symlink("/nonexistent/torvane.log", file); },
         "it is a link to \"/nonexistent/torvane.log\", which does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / c.name;
        fs::create_directory(folder);
        const fs::path file = folder / "torvane.log";
        c.make(file);
        const auto before = fs::symlink_status(file).type();

        FileLogStore store(folder);
        EXPECT_EQ(store.fileProblem(), std::nullopt);
        // Far more than a pipe's buffer holds.
        for (int i = 0; i < 1000; ++i) store.append(entry(std::string(100, 'x')));
        EXPECT_EQ(store.fileProblem(), "The file \"" + file.string() + "\" could not be written: " + c.reason + ".");
        EXPECT_EQ(fs::symlink_status(file).type(), before);
        EXPECT_FALSE(fs::exists("/nonexistent"));
        EXPECT_THROW(store.entries(WallTime{}), LogStoreError);
    }
}

}  // namespace torvane::file_log_store_tests

namespace torvane::file_log_store_tests {
namespace {

// The mode bits of a path itself (not of what a link leads to).
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Under the usual umask files and folders would be made readable by everyone.
class UsualUmask {
public:
    UsualUmask() : saved_(::umask(022)) {}
    ~UsualUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

}  // namespace

// The log names windows, apps and paths: a new folder and log are the user's alone, and a folder
// and files an earlier version left readable to others are tightened by the first line written.
// A link among the files is not followed, and what it leads to is left as it is.
TEST_F(FileLogStoreTest, TheFolderAndTheFilesAreTheUsersAlone) {
    const UsualUmask umask;
    {
        const fs::path folder = root / "share" / "Torvane";
        FileLogStore store(folder);
        store.append(entry("first"));
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(folder / "torvane.log"), 0600u);
    }
    {
        const fs::path folder = root / "earlier";
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms(0755));
        std::ofstream(root / "elsewhere") << "not the log's\n";
        fs::permissions(root / "elsewhere", fs::perms(0644));
        for (const std::string name : {"torvane.log", "torvane.log.1", "torvane.log.3"}) {
            std::ofstream(folder / name) << FileLogStore::encodedLine(entry("old"));
            fs::permissions(folder / name, fs::perms(0644));
        }
        fs::create_symlink(root / "elsewhere", folder / "torvane.log.2");
        FileLogStore store(folder);
        store.append(entry("new"));
        EXPECT_EQ(modeOf(folder), 0700u);
        for (const std::string name : {"torvane.log", "torvane.log.1", "torvane.log.3"}) {
            EXPECT_EQ(modeOf(folder / name), 0600u) << name;
        }
        EXPECT_EQ(modeOf(root / "elsewhere"), 0644u);
    }
    {
        // Rotation keeps the files private.
        const fs::path folder = root / "rotating";
        const std::string line = FileLogStore::encodedLine(entry("message"));
        FileLogStore store(folder, {.fileName = "torvane.log", .rotationSize = line.size(), .keptGenerations = 2});
        for (int i = 0; i < 4; ++i) store.append(entry("message"));
        for (const std::string name : {"torvane.log", "torvane.log.1", "torvane.log.2"}) {
            EXPECT_EQ(modeOf(folder / name), 0600u) << name;
        }
    }
}

}  // namespace torvane::file_log_store_tests

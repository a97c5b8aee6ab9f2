#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "TestSupport/TemporaryDirectory.hpp"
#include "Foundation/AtomicFile.hpp"

namespace fs = std::filesystem;
using torvane::FileReadError;
using torvane::FileWriteError;
using torvane::readFile;
using torvane::writeFileAtomically;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    static void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    torvane::testing::TemporaryDirectory temporary;
    fs::path folder = temporary.path();
};

// Makes a folder refuse new entries, also for root, whom permission bits do not stop.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(fs::path path) : path_(std::move(path)) {
        if (::geteuid() != 0) {
            active_ = ::chmod(path_.c_str(), 0555) == 0;
            return;
        }
        fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags_) == 0) {
            int immutable = flags_ | FS_IMMUTABLE_FL;
            active_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &immutable) == 0;
        }
    }
    ~ReadOnlyFolder() {
        if (::geteuid() != 0) {
            ::chmod(path_.c_str(), 0755);
        } else if (fd_ >= 0) {
            if (active_) ::ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
            ::close(fd_);
        }
    }
    bool active() const { return active_; }

private:
    fs::path path_;
    int fd_ = -1;
    int flags_ = 0;
    bool active_ = false;
};

}  // namespace

TEST_F(AtomicFileTest, WritesNewFileCreatingFoldersAndReplacesOldOneKeepingItsPermissions) {
    const fs::path target = folder / "a" / "b" / "settings.json";
    writeFileAtomically(target, "first");
    EXPECT_EQ(readFile(target), "first");

    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    writeFileAtomically(target, [](std::ostream& out) { out << "second " << 2; });
    EXPECT_EQ(readFile(target), "second 2");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(folder / "a" / "b" / "settings.json.tmp"));

    writeFileAtomically(target, "");
    EXPECT_EQ(readFile(target), "");
}

TEST_F(AtomicFileTest, InterruptedProducerLeavesOldFileWholeAndNoTemporaryFile) {
    const fs::path target = folder / "settings.json";
    put(target, "old contents");
    const std::string large(100'000, 'x');  // more than one buffer, so part of it reaches the disk

    try {
        writeFileAtomically(target, [&](std::ostream& out) {
            out << large;
            throw std::runtime_error("encoder gave up");
        });
        FAIL() << "expected FileWriteError";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The file \"" + target.string() + "\" could not be written: the write was interrupted (encoder gave up).");
        EXPECT_THROW(std::rethrow_if_nested(error), std::runtime_error);
    }
    EXPECT_EQ(readFile(target), "old contents");
    EXPECT_FALSE(fs::exists(folder / "settings.json.tmp"));
}

TEST_F(AtomicFileTest, RefusesDirectoryTargetAndLeavesItIntact) {
    const fs::path target = folder / "settings.json";
    fs::create_directory(target);
    put(target / "inside", "kept");

    try {
        writeFileAtomically(target, "new");
        FAIL() << "expected FileWriteError";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(std::string(error.what()), "The file \"" + target.string() + "\" could not be written: Is a directory.");
        EXPECT_EQ(error.path(), target);
    }
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(readFile(target / "inside"), "kept");
}

TEST_F(AtomicFileTest, ReadOnlyParentFailsAndKeepsOldFile) {
    const fs::path target = folder / "settings.json";
    put(target, "old");
    ReadOnlyFolder readOnly(folder);
    if (!readOnly.active()) GTEST_SKIP() << "cannot make a folder read-only here";

    try {
        writeFileAtomically(target, "new");
        FAIL() << "expected FileWriteError";
    } catch (const FileWriteError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("The file \"" + target.string() + "\" could not be written: "))
            << error.what();
        EXPECT_TRUE(error.reason());
    }
    EXPECT_EQ(readFile(target), "old");
    EXPECT_FALSE(fs::exists(folder / "settings.json.tmp"));
}

TEST_F(AtomicFileTest, StaleTemporaryFileIsReplacedButTemporaryFolderIsLeftAlone) {
    const fs::path target = folder / "settings.json";
    put(folder / "settings.json.tmp", "left over from a crash");
    writeFileAtomically(target, "new");
    EXPECT_EQ(readFile(target), "new");
    EXPECT_FALSE(fs::exists(folder / "settings.json.tmp"));

    fs::create_directory(folder / "settings.json.tmp");
    EXPECT_THROW(writeFileAtomically(target, "newer"), FileWriteError);
    EXPECT_EQ(readFile(target), "new");
    EXPECT_TRUE(fs::is_directory(folder / "settings.json.tmp"));
}

TEST_F(AtomicFileTest, SymbolicLinkStaysAndItsFileIsReplaced) {
    fs::create_directory(folder / "dotfiles");
    put(folder / "dotfiles" / "settings.json", "old");
    fs::create_symlink(folder / "dotfiles" / "settings.json", folder / "settings.json");

    writeFileAtomically(folder / "settings.json", "new");
    EXPECT_TRUE(fs::is_symlink(folder / "settings.json"));
    EXPECT_EQ(readFile(folder / "dotfiles" / "settings.json"), "new");
}

TEST_F(AtomicFileTest, ReadFileErrorsNameThePathAndReason) {
    struct Case {
        std::string name;
        std::string reason;
    };
    fs::create_directory(folder / "folder");
    for (const auto& [name, reason] : {Case{"missing", "No such file or directory"}, Case{"folder", "Is a directory"}}) {
        const fs::path path = folder / name;
        try {
            readFile(path);
            ADD_FAILURE() << name;
        } catch (const FileReadError& error) {
            EXPECT_EQ(std::string(error.what()), "The file \"" + path.string() + "\" could not be read: " + reason + ".");
        }
    }
    put(folder / "binary", std::string("a\0b\n", 4));
    EXPECT_EQ(readFile(folder / "binary"), std::string("a\0b\n", 4));
}

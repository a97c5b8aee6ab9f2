/*
 * Exercises writeFileAtomically and readFile on real files in a temporary folder made for each
 * test. A write must either publish the whole new content or leave the old file as it was, with no
 * temporary file of its own left behind; the tests check this by reading the target back and
 * listing the folder. Failures are provoked with a throwing producer, directories, pipes, links
 * and a folder that refuses entries, and the error text is part of what is checked. Reading is
 * tested on the same kinds of file and against its size limit.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport/TemporaryDirectory.hpp"
#include "Foundation/AtomicFile.hpp"

namespace torvane::atomic_file_tests {

namespace fs = std::filesystem;
using torvane::FileReadError;
using torvane::FileWriteError;
using torvane::readFile;
using torvane::writeFileAtomically;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    // The stream is a temporary destroyed at the end of the statement, so the file is flushed and
    // closed before put returns. The parent folder must exist already, since ofstream does not
    // create it.
    static void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        // Does not descend, so a subfolder appears by name without its contents. A directory
        // iterator gives no particular order, hence the sort.
        for (const auto& entry : fs::directory_iterator(folder)) result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

    torvane::testing::TemporaryDirectory temporary;
    // Initialised from temporary, so it must stay declared after it: members are built in order of
    // declaration.
    fs::path folder = temporary.path();
};

// Makes a folder refuse new entries, also for root, whom permission bits do not stop.
class ReadOnlyFolder {
public:
    // Leaves active() false when the folder cannot be closed, for example on a file system without
    // inode flags; the caller then skips its test.
    explicit ReadOnlyFolder(fs::path path) : path_(std::move(path)) {
        if (::geteuid() != 0) {
            active_ = ::chmod(path_.c_str(), 0555) == 0;
            return;
        }
        // The descriptor stays open until the destructor, which needs it to put the flags back.
        fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags_) == 0) {
            // Adds the bit to a copy, so flags_ keeps the original flags for restoring.
            int immutable = flags_ | FS_IMMUTABLE_FL;
            active_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &immutable) == 0;
        }
    }
    // Has to run before the temporary folder is removed, because entries cannot be deleted from a
    // folder in this state. A local in the test body meets this, as it is destroyed before the
    // fixture's members.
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

    // Narrows the file to 0600, so that a replacement made with wider default permissions would be
    // noticed below.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    writeFileAtomically(target, [](std::ostream& out) { out << "second " << 2; });
    EXPECT_EQ(readFile(target), "second 2");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "a" / "b"), fs::directory_iterator()), 1);

    writeFileAtomically(target, "");
    EXPECT_EQ(readFile(target), "");
}

TEST_F(AtomicFileTest, InterruptedProducerLeavesOldFileWholeAndNoTemporaryFile) {
    const fs::path target = folder / "settings.json";
    put(target, "old contents");
    const std::string large(100'000, 'x');  // more than one buffer, so part of it reaches the disk

    try {
        // The producer fails after handing over its output, when a direct write to the target
        // would already have destroyed the old content.
        writeFileAtomically(target, [&](std::ostream& out) {
            out << large;
            throw std::runtime_error("encoder gave up");
        });
        FAIL() << "expected FileWriteError";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The file \"" + target.string() + "\" could not be written: the write was interrupted (encoder gave up).");
        // The producer's exception travels nested in the FileWriteError. If it were not there,
        // rethrow_if_nested would do nothing and this check would fail.
        EXPECT_THROW(std::rethrow_if_nested(error), std::runtime_error);
    }
    EXPECT_EQ(readFile(target), "old contents");
    EXPECT_EQ(names(), std::vector<std::string>{"settings.json"});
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
    // Comes after put, as the folder takes no new file from here on. It lasts to the end of the
    // test; reading and listing still work.
    ReadOnlyFolder readOnly(folder);
    if (!readOnly.active()) GTEST_SKIP() << "cannot make a folder read-only here";

    try {
        writeFileAtomically(target, "new");
        FAIL() << "expected FileWriteError";
    } catch (const FileWriteError& error) {
        // Only the start is compared because the system's reason varies: a missing permission bit
        // gives EACCES, an immutable folder EPERM.
        EXPECT_TRUE(std::string(error.what()).starts_with("The file \"" + target.string() + "\" could not be written: "))
            << error.what();
        EXPECT_TRUE(error.reason());
    }
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"settings.json"});
}

// A temporary file whose lock is free was left by a write that died; one still locked belongs to a
// writer at work, and anything but a regular file is not ours.
TEST_F(AtomicFileTest, RemovesOnlyAbandonedTemporaryFiles) {
    const fs::path target = folder / "settings.json";
    // Leftovers come in two name forms: the target's name with .tmp, or with .tmp- and twelve
    // characters. settings.json.tmp-notes shares only the prefix and must stay.
    put(folder / "settings.json.tmp", "left over by an older version");
    put(folder / "settings.json.tmp-0123456789ab", "left over by a crash");
    put(folder / "settings.json.tmp-aaaaaaaaaaaa", "being written");
    // flock belongs to the open file description and not to the process, so this lock also holds
    // against a descriptor that the writer opens in the same process.
    const int held = ::open((folder / "settings.json.tmp-aaaaaaaaaaaa").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // The name fits the pattern, so only its type keeps this entry from being removed.
    fs::create_directory(folder / "settings.json.tmp-bbbbbbbbbbbb");
    put(folder / "other.json.tmp", "another file's");
    put(folder / "settings.json.tmp-notes", "the user's own");

    writeFileAtomically(target, "new");
    ::close(held);
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{"other.json.tmp", "settings.json", "settings.json.tmp-aaaaaaaaaaaa",
                                                  "settings.json.tmp-bbbbbbbbbbbb", "settings.json.tmp-notes"}));

    writeFileAtomically(target, "newer");  // the writer has let go meanwhile
    EXPECT_FALSE(fs::exists(folder / "settings.json.tmp-aaaaaaaaaaaa"));
    EXPECT_TRUE(fs::is_directory(folder / "settings.json.tmp-bbbbbbbbbbbb"));
}

// Two copies of the program saving one file used to share one temporary name: the second removed
// the first one's file as a leftover and the first renamed the second's half-written one into
// place. Every read must find one whole version.
TEST_F(AtomicFileTest, TwoWritersSavingOneFileNeverPublishAnEmptyOrPartialFile) {
    const fs::path target = folder / "settings.json";
    // The versions differ in letter and length, 65541 against 49157 bytes, and end in a marker, so
    // a truncated or mixed file equals neither.
    const std::string first = std::string(64 * 1024, 'a') + "\nend\n";
    const std::string second = std::string(48 * 1024, 'b') + "\nend\n";
    writeFileAtomically(target, first);

    // Set before the threads start. Each thread lowers it once as its last step, and the main
    // thread keeps reading until it is 0.
    std::atomic<int> running{2};
    std::atomic<int> failedWrites{0};
    const auto write = [&](const std::string& contents) {
        for (int i = 0; i < 150; ++i) {
            try {
                writeFileAtomically(target, contents);
            } catch (const FileWriteError&) {
                // Counted here because an exception that leaves a thread function ends the process
                // through std::terminate.
                ++failedWrites;
            }
        }
        --running;
    };
    // std::thread copies its arguments, so cref is used to pass the strings by reference; they
    // outlive both joins.
    std::thread one(write, std::cref(first));
    std::thread two(write, std::cref(second));
    int reads = 0;
    // Sizes are enough to tell what went wrong, with 0 for an empty file, and keep a failure
    // message short.
    std::vector<std::size_t> badSizes;
    while (running > 0) {
        const std::string read = readFile(target);
        ++reads;
        if (read != first && read != second) badSizes.push_back(read.size());
    }
    one.join();
    two.join();

    EXPECT_GT(reads, 0);
    EXPECT_EQ(badSizes, std::vector<std::size_t>{});
    EXPECT_EQ(failedWrites, 0);
    const std::string last = readFile(target);
    EXPECT_TRUE(last == first || last == second);
    EXPECT_EQ(names(), std::vector<std::string>{"settings.json"});
}

// What stands at the target when it is not a regular file (or a link to one) is somebody's: it is
// refused, with what it is, and left as it was. A link to a device must never lead to replacing
// the device.
TEST_F(AtomicFileTest, RefusesToReplaceWhatIsNotARegularFile) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    // The loop entry links to its own file name, and the dangling one points into a folder that
    // does not exist.
    const Case cases[] = {
        {"pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "it is a named pipe, not a regular file"},
        {"device", [](const fs::path& path) { fs::create_symlink("/dev/null", path); }, "it is a device, not a regular file"},
        {"dangling", [&](const fs::path& path) { fs::create_symlink(folder / "gone" / "settings.json", path); },
         "it is a link to \"" + (folder / "gone" / "settings.json").string() + "\", which does not exist"},
        {"loop", [](const fs::path& path) { fs::create_symlink(path.filename(), path); }, "it is a link that leads round in a loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder / c.name;
        c.make(target);
        // symlink_status looks at the link itself and does not follow it, so a link replaced by a
        // regular file would be noticed.
        const auto before = fs::symlink_status(target).type();
        try {
            writeFileAtomically(target, "new");
            ADD_FAILURE() << "written";
        } catch (const FileWriteError& error) {
            EXPECT_EQ(std::string(error.what()), "The file \"" + target.string() + "\" could not be written: " + c.reason + ".");
        }
        EXPECT_EQ(fs::symlink_status(target).type(), before);
    }
    // The writer creates missing folders for a plain target, but must not do so where a dangling
    // link points.
    EXPECT_FALSE(fs::exists(folder / "gone"));
    EXPECT_EQ(names(), (std::vector<std::string>{"dangling", "device", "loop", "pipe"}));
}

TEST_F(AtomicFileTest, SymbolicLinkStaysAndItsFileIsReplaced) {
    fs::create_directory(folder / "dotfiles");
    put(folder / "dotfiles" / "settings.json", "old");
    fs::create_symlink(folder / "dotfiles" / "settings.json", folder / "settings.json");

    // Renaming a new file onto this path would put a regular file in place of the link, so the
    // replacement has to happen where the link leads.
    writeFileAtomically(folder / "settings.json", "new");
    EXPECT_TRUE(fs::is_symlink(folder / "settings.json"));
    EXPECT_EQ(readFile(folder / "dotfiles" / "settings.json"), "new");
}

// Readers never wait on a pipe or a device and never take in more than they are allowed; only
// nothing at all at the path is a file that does not exist yet.
TEST_F(AtomicFileTest, ReadsOnlyRegularFilesWithinTheLimit) {
    struct Case {
        std::string name;
        std::string reason;
        bool isMissing;
    };
    fs::create_directory(folder / "folder");
    // Nobody writes to this pipe, so a plain blocking open for reading would hang. The device
    // linked below never runs out of data.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "device");
    fs::create_symlink(folder / "nowhere", folder / "dangling");
    fs::create_symlink("loop", folder / "loop");
    put(folder / "large", std::string(11, 'x'));
    // A path below a missing folder or below a regular file counts as missing too. A dangling link
    // does not, because the link itself exists.
    const Case cases[] = {
        {"missing", "No such file or directory", true},
        {"missing/below", "No such file or directory", true},
        {"large/below", "Not a directory", true},
        {"folder", "Is a directory", false},
        {"pipe", "it is a named pipe, not a regular file", false},
        {"device", "it is a device, not a regular file", false},
        {"dangling", "it is a link to \"" + (folder / "nowhere").string() + "\", which does not exist", false},
        {"loop", "it is a link that leads round in a loop", false},
        {"large", "it is larger than 10 bytes, the most that is read", false},
    };
    for (const Case& c : cases) {
        const fs::path path = folder / c.name;
        try {
            readFile(path, 10);
            ADD_FAILURE() << c.name;
        } catch (const FileReadError& error) {
            EXPECT_EQ(std::string(error.what()), "The file \"" + path.string() + "\" could not be read: " + c.reason + ".");
            EXPECT_EQ(error.problem(), c.reason);
            EXPECT_EQ(error.isMissing(), c.isMissing) << c.name;
        }
    }
    // The length is given because a string built from the literal alone would end at the zero
    // byte, after one character.
    put(folder / "binary", std::string("a\0b\n", 4));
    EXPECT_EQ(readFile(folder / "binary"), std::string("a\0b\n", 4));
    // The limit is inclusive: the file of 11 bytes fails with 10 and passes with 11.
    EXPECT_EQ(readFile(folder / "large", 11), std::string(11, 'x'));
    fs::create_symlink("binary", folder / "link");
    EXPECT_EQ(readFile(folder / "link"), std::string("a\0b\n", 4));
}

// Files under /proc report size 0 yet have content, so checking the reported size is not enough
// and the limit must hold for the bytes actually read. Here 65536 is enough and 3 is too few.
TEST_F(AtomicFileTest, AFileTheKernelSizesAsEmptyIsStillReadOnlyUpToTheLimit) {
    EXPECT_FALSE(readFile("/proc/self/stat", 1 << 16).empty());
    EXPECT_THROW(readFile("/proc/self/stat", 3), FileReadError);
}

}  // namespace torvane::atomic_file_tests

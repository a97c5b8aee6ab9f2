/*
 * Checks environment, home folder and boot identifier lookups against the running Linux system,
 * then checks the two test doubles that stand in for process information and accessibility
 * announcements. Tests that change the real environment do so through a scoped helper, since the
 * environment belongs to the whole process and a leftover value would reach later tests.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "OS/FakeProcessInfo.hpp"
#include "OS/Linux/LinuxProcessInfo.hpp"
#include "OS/RecordingAccessibilityAnnouncer.hpp"

namespace torvane::process_info_tests {

namespace fs = std::filesystem;
using namespace torvane::os;

namespace {

// Sets an environment variable for the length of a scope and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change because setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable, while an empty string sets it to empty.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that was unset before is removed again, not left empty.
    ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Keeps the caller's pointer, so the name must outlive this object. String literals do.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(LinuxProcessInfo, ReadsEnvironmentAnewAndHomeFromEnvironmentOrPasswordEntry) {
    LinuxProcessInfo info;
    {
        ScopedEnvironment unset("TORVANE_TEST_VARIABLE", nullptr);
        EXPECT_EQ(info.environmentValue("TORVANE_TEST_VARIABLE"), std::nullopt);
    }
    {
        // Set but empty must stay distinct from unset, which gives nullopt above.
        ScopedEnvironment set("TORVANE_TEST_VARIABLE", "");
        EXPECT_EQ(info.environmentValue("TORVANE_TEST_VARIABLE"), "");
    }
    {
        ScopedEnvironment home("HOME", "/somewhere/else");
        EXPECT_EQ(info.homeDirectory(), fs::path("/somewhere/else"));
    }
    // An empty HOME is treated like a missing one: both must lead to an absolute path from
    // elsewhere.
    for (const char* emptyHome : {"", static_cast<const char*>(nullptr)}) {
        ScopedEnvironment home("HOME", emptyHome);
        const fs::path fallback = info.homeDirectory();
        EXPECT_TRUE(fallback.is_absolute()) << fallback;
        EXPECT_FALSE(fallback.empty());
    }
}

TEST(LinuxProcessInfo, BootIdentifierIsTheKernelsOrAbsent) {
    LinuxProcessInfo machine;
    if (fs::exists("/proc/sys/kernel/random/boot_id")) {
        const auto identifier = machine.bootSessionIdentifier();
        ASSERT_TRUE(identifier);
        // The length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(identifier->size(), 36u) << *identifier;
        EXPECT_EQ(machine.bootSessionIdentifier(), identifier);
    }

    const fs::path file = fs::temp_directory_path() / "torvane-boot-id-test";
    // The temporary stream closes at the end of this statement, so the text is on file before it
    // is read. The surrounding spaces and line break must be trimmed off.
    std::ofstream(file) << "  0f3c4a52-8d6e-4c1b-9a3f-5e2d7b6c1a09\n";
    EXPECT_EQ(LinuxProcessInfo(file).bootSessionIdentifier(), "0f3c4a52-8d6e-4c1b-9a3f-5e2d7b6c1a09");
    // Blank once trimmed, which counts as no identifier, just like the missing file below.
    std::ofstream(file) << " \n";
    EXPECT_EQ(LinuxProcessInfo(file).bootSessionIdentifier(), std::nullopt);
    fs::remove(file);
    EXPECT_EQ(LinuxProcessInfo(file).bootSessionIdentifier(), std::nullopt);
}

TEST(FakeProcessInfo, ReturnsWhatTheTestSet) {
    FakeProcessInfo info;
    EXPECT_EQ(info.environmentValue("XDG_CONFIG_HOME"), std::nullopt);
    info.setEnvironmentValue("XDG_CONFIG_HOME", "/config");
    info.setHomeDirectory("/home/ada");
    info.setBootSessionIdentifier("boot-2");
    EXPECT_EQ(info.environmentValue("XDG_CONFIG_HOME"), "/config");
    EXPECT_EQ(info.homeDirectory(), fs::path("/home/ada"));
    EXPECT_EQ(info.bootSessionIdentifier(), "boot-2");
    info.setBootSessionIdentifier(std::nullopt);
    EXPECT_EQ(info.bootSessionIdentifier(), std::nullopt);
    info.setEnvironmentValue("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(info.environmentValue("XDG_CONFIG_HOME"), std::nullopt);
}

TEST(RecordingAccessibilityAnnouncer, RecordsTextsAndPrioritiesAsGiven) {
    RecordingAccessibilityAnnouncer announcer;
    announcer.announce("  Shortcut removed. ", announcementPriority::medium);
    announcer.announce(" ", announcementPriority::low);
    announcer.announce("Opened", announcementPriority::high);

    using Announcement = RecordingAccessibilityAnnouncer::Announcement;
    // Texts are kept untrimmed, even a single space, and in the order announced.
    EXPECT_EQ(announcer.announcements(),
              (std::vector<Announcement>{{"  Shortcut removed. ", 50}, {" ", 10}, {"Opened", 90}}));
    announcer.clear();
    EXPECT_TRUE(announcer.announcements().empty());
}

}  // namespace torvane::process_info_tests

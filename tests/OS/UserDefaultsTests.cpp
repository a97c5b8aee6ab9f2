/*
 * Tests stores of user defaults. One set of tests runs against both the in-memory and the JSON
 * file store, so the two must agree on storing, removing and converting values. The rest concerns
 * the file store alone: what it writes, how it treats contents it cannot parse or something that
 * is not a file, and how it stands up to several threads. Those tests work in a temporary folder
 * with a fixed time, so file names and log messages can be compared exactly.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "TestSupport/TemporaryDirectory.hpp"
#include "Foundation/AtomicFile.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "OS/InMemoryUserDefaults.hpp"
#include "OS/Linux/JsonFileUserDefaults.hpp"

namespace torvane::user_defaults_tests {

namespace fs = std::filesystem;
using namespace torvane;
using namespace torvane::os;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// 2024-05-01T08:09:10Z
const WallTime fixedNow{1714550950s};

struct Subject {
    std::string name;
    std::function<std::unique_ptr<UserDefaults>(const fs::path& folder)> make;
};

class UserDefaultsContract : public ::testing::TestWithParam<Subject> {
protected:
    torvane::testing::TemporaryDirectory folder;
    // Built from the folder, so folder must be declared before it; the store is then also
    // destroyed first.
    std::unique_ptr<UserDefaults> defaults = GetParam().make(folder.path());
};

class JsonFileUserDefaultsTest : public ::testing::Test {
protected:
    // Every call makes a new instance on the same folder, as a fresh start of the program would.
    // The fixed time goes to both the logger and the store, which puts it in the name of a file it
    // moves aside.
    std::unique_ptr<JsonFileUserDefaults> open() {
        return std::make_unique<JsonFileUserDefaults>(folder.path(), Logger("App", logs, [] { return fixedNow; }),
                                                      [] { return fixedNow; });
    }
    fs::path file() const { return folder.path() / "user-defaults.json"; }
    void put(const fs::path& path, const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

    torvane::testing::TemporaryDirectory folder;
    std::shared_ptr<MemoryLogStore> logs = std::make_shared<MemoryLogStore>();
};

}  // namespace

TEST_P(UserDefaultsContract, StoresReplacesAndRemovesValues) {
    EXPECT_EQ(defaults->value("activeProfileID"), std::nullopt);
    defaults->setValue("activeProfileID", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    defaults->setValue("configuration", json{{"enabled", true}, {"rules", json::array({1, 2})}});
    EXPECT_EQ(defaults->value("activeProfileID"), json("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(defaults->value("configuration"), (json{{"enabled", true}, {"rules", json::array({1, 2})}}));

    defaults->setValue("activeProfileID", 7);
    EXPECT_EQ(defaults->value("activeProfileID"), json(7));
    defaults->removeValue("activeProfileID");
    EXPECT_EQ(defaults->value("activeProfileID"), std::nullopt);
    // Storing null is the same as removing the key.
    defaults->setValue("configuration", nullptr);
    EXPECT_EQ(defaults->value("configuration"), std::nullopt);
    defaults->removeValue("never stored");
}

TEST_P(UserDefaultsContract, TypedReadsFollowThePlatformsConversions) {
    struct Case {
        json stored;
        std::optional<std::string> text;
        bool boolean;
        std::int64_t integer;
    };
    // Text comes back only for stored strings. Among the strings here, YES, true and 1 count as
    // true, but 42 does not, though the number -12 does. An integer needs the whole string to be a
    // number, so 4x gives 0. 2.9 is cut to 2, and 1e300 is true but does not fit the integer,
    // which gives 0.
    const Case cases[] = {
        {"hello", "hello", false, 0},
        {"YES", "YES", true, 0},
        {"true", "true", true, 0},
        {"42", "42", false, 42},
        {"1", "1", true, 1},
        {"-3", "-3", false, -3},
        {"4x", "4x", false, 0},
        {true, std::nullopt, true, 1},
        {false, std::nullopt, false, 0},
        {0, std::nullopt, false, 0},
        {-12, std::nullopt, true, -12},
        {2.9, std::nullopt, true, 2},
        {1e300, std::nullopt, true, 0},
        {json::array(), std::nullopt, false, 0},
    };
    for (const auto& [stored, text, boolean, integer] : cases) {
        defaults->setValue("key", stored);
        EXPECT_EQ(defaults->string("key"), text) << stored;
        EXPECT_EQ(defaults->boolean("key"), boolean) << stored;
        EXPECT_EQ(defaults->integer("key"), integer) << stored;
    }
    defaults->removeValue("key");
    EXPECT_EQ(defaults->string("key"), std::nullopt);
    EXPECT_FALSE(defaults->boolean("key"));
    EXPECT_EQ(defaults->integer("key"), 0);
}

// A new store only needs a Subject here to get the contract tests. Its name becomes part of the
// test name, where only letters, digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(
    Stores, UserDefaultsContract,
    ::testing::Values(
        Subject{"InMemory", [](const fs::path&) { return std::make_unique<InMemoryUserDefaults>(); }},
        Subject{"JsonFile",
                [](const fs::path& folder) { return std::make_unique<JsonFileUserDefaults>(folder, Logger()); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(JsonFileUserDefaultsTest, EveryChangeIsSavedAndReadBackByTheNextInstance) {
    // The instance is gone at the end of this statement, and nothing else asks for a save, so the
    // change must be on disk by then.
    open()->setValue("activeProfileID", "A");
    EXPECT_EQ(readFile(file()), "{\n  \"activeProfileID\": \"A\"\n}\n");

    auto reopened = open();
    EXPECT_EQ(reopened->value("activeProfileID"), json("A"));
    reopened->setValue("telemetry", json{{"lastSent", 3}});
    reopened->removeValue("activeProfileID");
    EXPECT_EQ(json::parse(readFile(file())), (json{{"telemetry", {{"lastSent", 3}}}}));
    EXPECT_FALSE(fs::exists(folder.path() / "user-defaults.json.tmp"));
    EXPECT_TRUE(logs->allEntries().empty());
}

TEST_F(JsonFileUserDefaultsTest, UnreadableFileIsMovedAsideBeforeTheFirstWriteAndLogged) {
    struct Case {
        std::string name;
        std::string contents;
        std::string firstLog;
    };
    // The columns can be counted. The broken text is 20 characters long, so its end is reported at
    // column 21. In the nested text the object is level 1, so the 512th bracket opens level 513,
    // and after the 6 characters before the brackets it stands at column 518.
    const Case cases[] = {
        {"broken JSON", "{\"activeProfileID\": ",
         "The user defaults file \"{file}\" could not be parsed (Unexpected end of input at line 1, column 21); it is kept and "
         "moved aside before the next change is saved."},
        // Writing a value this deep back would exhaust the stack, on every start.
        {"nested too deeply", "{\"a\": " + std::string(600, '[') + std::string(600, ']') + "}",
         "The user defaults file \"{file}\" could not be parsed (Values are nested more than 512 levels deep at line 1, "
         "column 518); it is kept and moved aside before the next change is saved."},
        {"not an object", "[1, 2]",
         "The user defaults file \"{file}\" is not a JSON object; it is kept and moved aside before the next change is saved."},
    };
    for (const auto& [name, contents, firstLog] : cases) {
        SCOPED_TRACE(name);
        // Starts from an empty folder, since the moved file has the same name in each case.
        fs::remove_all(folder.path());
        fs::create_directory(folder.path());
        logs->clear();
        put(file(), contents);
        const fs::path aside = folder.path() / "user-defaults.json.unreadable-20240501T080910Z";
        auto replace = [&](std::string text) {
            const auto at = text.find("{file}");
            if (at != std::string::npos) text.replace(at, 6, file().string());
            return text;
        };

        auto defaults = open();
        EXPECT_EQ(defaults->value("activeProfileID"), std::nullopt);
        EXPECT_EQ(readFile(file()), contents);  // reading alone changes nothing
        EXPECT_FALSE(fs::exists(aside));

        defaults->setValue("activeProfileID", "B");
        EXPECT_EQ(readFile(aside), contents);
        EXPECT_EQ(json::parse(readFile(file())), (json{{"activeProfileID", "B"}}));
        // The second write finds a good file in place and must not move anything again; the copy
        // and the two log messages stay as they were.
        defaults->setValue("other", 1);
        EXPECT_EQ(readFile(aside), contents);

        const std::vector<std::string> expected = {
            replace(firstLog),
            "Moved the unreadable user defaults file \"" + file().string() + "\" to \"" + aside.string() + "\"."};
        EXPECT_EQ(logs->messages(), expected);
    }
}

TEST_F(JsonFileUserDefaultsTest, EarlierUnreadableCopyIsNeverOverwritten) {
    // The time is fixed, so the new copy would get this very name. The store adds -2 instead of
    // replacing the first copy.
    const fs::path earlier = folder.path() / "user-defaults.json.unreadable-20240501T080910Z";
    put(earlier, "first bad file");
    put(file(), "second bad file");
    open()->setValue("key", true);
    EXPECT_EQ(readFile(earlier), "first bad file");
    EXPECT_EQ(readFile(folder.path() / "user-defaults.json.unreadable-20240501T080910Z-2"), "second bad file");
}

// Something that is not a file in place of the defaults is never waited on, moved or replaced:
// the values live in memory for this run, and what stands in the way is said once.
TEST_F(JsonFileUserDefaultsTest, WhatIsNotAFileInItsPlaceKeepsChangesInMemoryAndIsLeftAlone) {
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string readReason;
        std::string writeReason;
    };
    const std::string dangling = "it is a link to \"" + (folder.path() / "dotfiles" / "user-defaults.json").string() +
                                 "\", which does not exist";
    // make runs inside the loop, after the folder has been emptied. A plain open of a named pipe
    // for reading would wait for a writer, so that case would hang if the store did not look at
    // the type first.
    const Case cases[] = {
        {"folder",
         [&] {
             fs::create_directory(file());
             put(file() / "inside", "kept");
         },
         "Is a directory", "Is a directory"},
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }, "it is a named pipe, not a regular file",
         "it is a named pipe, not a regular file"},
        {"dangling link", [&] { fs::create_symlink(folder.path() / "dotfiles" / "user-defaults.json", file()); }, dangling,
         dangling},
        {"looping link", [&] { fs::create_symlink(file().filename(), file()); }, "it is a link that leads round in a loop",
         "it is a link that leads round in a loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder.path());
        fs::create_directory(folder.path());
        logs->clear();
        c.make();
        // Looks at the link itself; following it would find nothing for a dangling link and fail
        // for a loop.
        const auto before = fs::symlink_status(file()).type();

        auto defaults = open();
        defaults->setValue("key", "value");
        // A second failed save, yet the expected log has a single message about saving.
        defaults->setValue("other", 2);
        EXPECT_EQ(defaults->value("key"), json("value"));
        EXPECT_EQ(fs::symlink_status(file()).type(), before);
        // The obstacle is the only entry, so neither a temporary file nor a moved copy was left.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
        if (c.name == "folder") {
            EXPECT_EQ(readFile(file() / "inside"), "kept");
        }
        EXPECT_EQ(logs->messages(),
                  (std::vector<std::string>{
                      "The user defaults could not be read and start empty: The file \"" + file().string() +
                          "\" could not be read: " + c.readReason + ".",
                      "The user defaults could not be saved: The file \"" + file().string() + "\" could not be written: " +
                          c.writeReason + "."}));
    }
}

TEST_F(JsonFileUserDefaultsTest, ConcurrentWritersLoseNothing) {
    auto defaults = open();
    std::vector<std::thread> writers;
    // Four writers with 10 keys each give 40 distinct keys. A save writes the whole object, so a
    // writer working from a stale copy would wipe out another's keys and the count would fall
    // short.
    for (int writer = 0; writer < 4; ++writer) {
        writers.emplace_back([&, writer] {
            for (int i = 0; i < 10; ++i) defaults->setValue("w" + std::to_string(writer) + "-" + std::to_string(i), i);
        });
    }
    for (auto& thread : writers) thread.join();
    // Read from the file and not from the store, so a change kept only in memory would show up as
    // lost.
    const json saved = json::parse(readFile(file()));
    EXPECT_EQ(saved.size(), 40u);
    EXPECT_EQ(saved["w3-9"], 9);
}

}  // namespace torvane::user_defaults_tests

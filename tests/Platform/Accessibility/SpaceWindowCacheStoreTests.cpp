/*
 * Checks a cache of window sightings that lives in memory and is saved as JSON beside the settings
 * file, valid for one boot. Recording, pruning and removing queue their writes on a manual work
 * queue, and a test lets them reach the disk by draining that queue or calling flush(). The number
 * of drained jobs therefore tells whether a change asked for a write. Reloading is tried by
 * building another store over the same path, while the manual clock sets the age of entries and
 * the fake process info sets the boot.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "AccessibilityTestSupport.hpp"
#include "Foundation/AtomicFile.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "Platform/Accessibility/SpaceWindowCacheStore.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::space_window_cache_store_tests {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

RunningAppSnapshot app(os::ProcessID pid, std::optional<std::string> bundle) {
    RunningAppSnapshot snapshot;
    snapshot.localizedName = "App";
    snapshot.processIdentifier = pid;
    snapshot.bundleIdentifier = std::move(bundle);
    return snapshot;
}

// Declaration order matters: file is derived from folder, clock is built on executor, and logs
// take clock, so each must come after the member it uses.
class SpaceWindowCacheStoreTest : public ::testing::Test {
protected:
    // A new store loads whatever is at the path at that moment, so a second call plays the part of
    // a restart. The callback runs the queue to its end, which lets flush() return with the file
    // already written.
    std::unique_ptr<SpaceWindowCacheStore> makeStore() {
        return std::make_unique<SpaceWindowCacheStore>(file, queue, [this] { queue.runAll(); }, clock, processInfo,
                                                       logs.loggers.spaceDiagnostics);
    }
    nlohmann::json written() { return nlohmann::json::parse(readFile(file)); }
    // The folder may not exist yet if no store has saved. The temporary stream closes at the end
    // of its statement, so the text is on disk before the next store reads it.
    void put(const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    std::vector<std::string> loadFailures() const {
        return logs.withPrefix("SpaceDiagnostics", "SpaceCycleDiagnostics cache-load-failed");
    }

    testing::TemporaryDirectory folder;
    fs::path file = SpaceWindowCacheStore::defaultFileURL(folder.path() / "Torvane" / "settings.json");
    ManualExecutor executor;
    ManualClock clock{executor};
    os::FakeProcessInfo processInfo;
    ManualWorkQueue queue;
    testing::LogCapture logs{clock};
    RunningAppSnapshot editor = app(501, "org.example.editor");
    RunningAppSnapshot tool = app(502, std::nullopt);
};

TEST_F(SpaceWindowCacheStoreTest, WritesBesideTheSettingsAndReadsBackInTheSameBoot) {
    EXPECT_EQ(file, folder.path() / "Torvane" / "space-window-cache.json");
    auto store = makeStore();
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(queue.pendingCount(), 0U);  // nothing is written at creation

    store->recordWindow(editor, 4711, 108, {2});
    clock.advance(2s);
    store->recordWindow(tool, 4712, 109, {3, 4});
    store->flush();
    // The whole text is compared, so indentation, key order and the final newline all count. An
    // app without a bundle identifier has the key left out instead of written as null.
    EXPECT_EQ(readFile(file), R"({
  "bootSessionID": "00000000-0000-0000-0000-000000000001",
  "entries": [
    {
      "bundleIdentifier": "org.example.editor",
      "cgWindowID": 4711,
      "lastSeenAt": "2024-01-01T00:00:00Z",
      "processIdentifier": 501,
      "remoteAXElementID": 108,
      "spaceIDs": [
        2
      ]
    },
    {
      "cgWindowID": 4712,
      "lastSeenAt": "2024-01-01T00:00:02Z",
      "processIdentifier": 502,
      "remoteAXElementID": 109,
      "spaceIDs": [
        3,
        4
      ]
    }
  ],
  "schemaVersion": 1
}
)");

    auto again = makeStore();
    ASSERT_EQ(again->entries().size(), 2U);
    EXPECT_EQ(again->entries()[1], (SpaceWindowCacheEntry{std::nullopt, 502, 4712, 109, {3, 4}, clock.wallNow()}));
    // An entry without a bundle identifier belongs only to apps without one.
    EXPECT_EQ(again->entriesForApp(tool).size(), 1U);
    EXPECT_TRUE(again->entriesForApp(app(502, "org.example.tool")).empty());
    // The process number must match too: 503 has no bundle identifier either, yet gets nothing.
    EXPECT_TRUE(again->entriesForApp(app(503, std::nullopt)).empty());
    // The unknown number 9 adds nothing to the result. An empty set selects no entries, as opposed
    // to all of them.
    EXPECT_EQ(again->entriesForWindowIDs(editor, {4711, 9}).size(), 1U);
    EXPECT_TRUE(again->entriesForWindowIDs(editor, {}).empty());
    EXPECT_TRUE(loadFailures().empty());
}

TEST_F(SpaceWindowCacheStoreTest, AFileOfAnotherBootOrSchemaIsIgnoredAndReplacedByTheNextWrite) {
    makeStore()->recordWindow(editor, 4711, 108, {2});
    // The temporary store is destroyed at the end of the statement above, so a write still queued
    // runs here without it.
    queue.runAll();

    processInfo.setBootSessionIdentifier("another boot");
    auto store = makeStore();
    EXPECT_TRUE(store->entries().empty());
    store->recordWindow(editor, 4800, 200, {1});
    store->flush();
    // The file now holds the new boot's identifier and its one entry; window 4711 from the earlier
    // boot is not carried over.
    EXPECT_EQ(written()["bootSessionID"], "another boot");
    EXPECT_EQ(written()["entries"].size(), 1U);

    // This local hides the member of the same name, but put() and written() still use the member
    // path. The boot identifier stays the current one, so only the schema number can cause the
    // rejection.
    auto file = written();
    file["schemaVersion"] = 2;
    put(file.dump());
    EXPECT_TRUE(makeStore()->entries().empty());
    EXPECT_TRUE(loadFailures().empty());
}

TEST_F(SpaceWindowCacheStoreTest, AWindowListedTwiceInTheFileIsLoadedOnceAsItsNewestSighting) {
    auto store = makeStore();
    store->recordWindow(editor, 4711, 108, {2});
    store->recordWindow(tool, 4711, 300, {2});  // another app's window of the same number stays
    store->recordWindow(editor, 4712, 109, {3});
    store->flush();
    // The copies are added so that position alone cannot pick the right one. Editor's window 4711
    // appears with element 108 at the start time, then 208 five seconds later, then 99 from a
    // minute earlier. Keeping the first would give 108 and keeping the last 99; only comparing
    // lastSeenAt gives 208.
    auto file = written();
    auto newer = file["entries"][0];
    newer["remoteAXElementID"] = 208;
    newer["lastSeenAt"] = "2024-01-01T00:00:05Z";
    auto older = file["entries"][0];
    older["remoteAXElementID"] = 99;
    older["lastSeenAt"] = "2023-12-31T23:59:00Z";
    file["entries"].push_back(newer);
    file["entries"].push_back(older);
    put(file.dump());

    clock.advance(10s);
    const auto again = makeStore();
    ASSERT_EQ(again->entries().size(), 3U);
    // The newest sighting takes the place of the first one, so the order of the other entries does
    // not change.
    EXPECT_EQ(again->entries()[0], (SpaceWindowCacheEntry{"org.example.editor", 501, 4711, 208, {2},
                                                          ManualClock::defaultWallStart() + 5s}));
    EXPECT_EQ(again->entries()[1].processIdentifier, 502);
    EXPECT_EQ(again->entries()[2].cgWindowID, 4712U);
    EXPECT_EQ(again->entriesForWindowIDs(editor, {4711}).size(), 1U);
}

TEST_F(SpaceWindowCacheStoreTest, WithoutABootSessionTheBootTimeStandsIn) {
    processInfo.setBootSessionIdentifier(std::nullopt);
    // The boot time is the wall time less the uptime, in whole seconds: 1704067200 - 100.7 is
    // 1704067099.3, cut to 1704067099. Dropping the fraction of the uptime first would give
    // 1704067100.
    clock.setSystemUptime(100s + 700ms);
    // 2024-01-01T00:00:00Z is 1704067200 seconds after 1970.
    EXPECT_EQ(SpaceWindowCacheStore::currentBootSessionID(processInfo, clock), "1704067099");
    // Wall time and uptime advance together, so their difference, and with it the identifier,
    // stays the same for the whole boot.
    clock.advance(5s);
    EXPECT_EQ(makeStore()->bootSessionID(), "1704067099");
}

TEST_F(SpaceWindowCacheStoreTest, AnUnreadableFileIsLoggedAndLeftUntilTheNextWrite) {
    // The boot identifier equals the fixture's, so a file built from this text is not passed over
    // as another boot's before its entry is looked at. ENTRY is the five characters that withEntry
    // replaces in a copy.
    const std::string good = R"({"schemaVersion": 1, "bootSessionID": "00000000-0000-0000-0000-000000000001", "entries": [ENTRY]})";
    const auto withEntry = [&](const std::string& entry) {
        std::string text = good;
        return text.replace(text.find("ENTRY"), 5, entry);
    };
    struct Case {
        const char* label;
        std::string text;
        std::string error;
    };
    // Each text breaks one thing, so the message can be tied to it. The last case carries a boot
    // identifier that is not the current one and still reports the missing list, so the shape of
    // the file is checked before its boot.
    const Case cases[] = {
        {"not JSON", "{", "Unexpected end of input at line 1, column 2."},
        {"bad date",
         withEntry(R"({"processIdentifier": 1, "cgWindowID": 2, "remoteAXElementID": 3, "spaceIDs": [], "lastSeenAt": "today"})"),
         "A window entry is not valid: \"lastSeenAt\" is not an internet date and time."},
        // A year the time type cannot hold would wrap round and never expire.
        {"year 2300",
         withEntry(R"({"processIdentifier": 1, "cgWindowID": 2, "remoteAXElementID": 3, "spaceIDs": [], "lastSeenAt": "2300-01-01T00:00:00Z"})"),
         "A window entry is not valid: \"lastSeenAt\" is not an internet date and time."},
        {"missing key", withEntry(R"({"processIdentifier": 1, "cgWindowID": 2, "spaceIDs": [], "lastSeenAt": "2024-01-01T00:00:00Z"})"),
         "A window entry is not valid: the key \"remoteAXElementID\" is missing."},
        {"window number out of range",
         withEntry(R"({"processIdentifier": 1, "cgWindowID": -2, "remoteAXElementID": 3, "spaceIDs": [], "lastSeenAt": "2024-01-01T00:00:00Z"})"),
         "A window entry is not valid: \"cgWindowID\" is not a whole number in range."},
        {"no entries", R"({"schemaVersion": 1, "bootSessionID": "x"})", "The cache file has no list of \"entries\"."},
    };
    for (const auto& c : cases) {
        logs.store->clear();
        put(c.text);
        EXPECT_TRUE(makeStore()->entries().empty()) << c.label;
        EXPECT_EQ(loadFailures(), std::vector<std::string>{"SpaceCycleDiagnostics cache-load-failed error=\"" + c.error + "\""})
            << c.label;
        // Loading must not delete or rewrite a file it cannot read.
        EXPECT_EQ(readFile(file), c.text) << c.label;
    }

    // A null bundle identifier reads as none.
    put(withEntry(R"({"bundleIdentifier": null, "processIdentifier": 502, "cgWindowID": 2, "remoteAXElementID": 3,
                      "spaceIDs": [5], "lastSeenAt": "2024-01-01T00:00:00Z", "extra": true})"));
    // The unknown key "extra" does no harm either: the entry is loaded and matches tool, which has
    // process number 502 and no bundle identifier.
    EXPECT_EQ(makeStore()->entriesForApp(tool).size(), 1U);

    // Nothing at the path is a cache not kept yet, and says nothing; a link that leads nowhere is
    // somebody's file that cannot be read, and says so.
    fs::remove(file);
    logs.store->clear();
    EXPECT_TRUE(makeStore()->entries().empty());
    EXPECT_TRUE(loadFailures().empty());
    // An ordinary existence check follows links and would report nothing here, so the store has to
    // tell a dangling link from an absent file.
    fs::create_symlink(file.parent_path() / "nowhere.json", file);
    EXPECT_TRUE(makeStore()->entries().empty());
    ASSERT_EQ(loadFailures().size(), 1U);
    EXPECT_NE(loadFailures()[0].find("which does not exist"), std::string::npos) << loadFailures()[0];

    // What is at the path need not be a file.
    fs::remove(file);
    fs::create_directory(file);
    logs.store->clear();
    EXPECT_TRUE(makeStore()->entries().empty());
    EXPECT_EQ(loadFailures().size(), 1U);
    EXPECT_NE(loadFailures()[0].find("could not be read: Is a directory."), std::string::npos) << loadFailures()[0];
    // ... and a write that cannot land is logged, keeping what is in memory.
    auto store = makeStore();
    store->recordWindow(editor, 4711, 108, {2});
    // The directory still occupies the path, so this write fails. The failure is logged, not
    // thrown, and the entry stays available.
    store->flush();
    EXPECT_EQ(logs.withPrefix("SpaceDiagnostics", "SpaceCycleDiagnostics cache-save-failed error=\"").size(), 1U);
    EXPECT_EQ(store->entries().size(), 1U);
}

TEST_F(SpaceWindowCacheStoreTest, EntriesExpireADayAfterTheyWereLastSeen) {
    auto store = makeStore();
    store->recordWindow(editor, 1, 101, {2});
    clock.advance(1s);
    store->recordWindow(editor, 2, 102, {2});
    queue.runAll();

    clock.advance(86399s);  // the first entry is now exactly a day old
    // An entry expires only when it is more than a day old. At 86400 seconds the first one still
    // counts; a second later it is dropped, while the second entry, recorded one second after it,
    // has just reached 86400 and stays.
    EXPECT_EQ(makeStore()->entries().size(), 2U);
    clock.advance(1s);
    auto later = makeStore();
    ASSERT_EQ(later->entries().size(), 1U);
    EXPECT_EQ(later->entries()[0].cgWindowID, 2U);

    // Asking for entries drops expired ones, and that change is written.
    clock.advance(1s);
    // The second entry is now 86401 seconds old. The pending job below comes from a mere query, so
    // reading entries can also cause a write.
    EXPECT_TRUE(later->entriesForApp(editor).empty());
    EXPECT_EQ(queue.pendingCount(), 1U);
    // An entry dated in the future is not expired.
    store->recordWindow(tool, 3, 103, {});
    // Setting the wall clock back two days puts the sighting ahead of the present, and a negative
    // age must not count as expired.
    clock.setWallNow(clock.wallNow() - 48h);
    EXPECT_EQ(store->entriesForApp(tool).size(), 1U);
}

TEST_F(SpaceWindowCacheStoreTest, RefreshesWithinAMinuteAreAbsorbed) {
    auto store = makeStore();
    store->recordWindow(editor, 4711, 108, {2});
    EXPECT_EQ(queue.drain(), 1U);

    // A repeat with the same element and Spaces inside a minute changes nothing, not even the time
    // in memory, so a stored lastSeenAt can lag behind the real last sighting by just under a
    // minute.
    clock.advance(59s);
    store->recordWindow(editor, 4711, 108, {2});
    EXPECT_EQ(queue.drain(), 0U);
    EXPECT_EQ(store->entries()[0].lastSeenAt, ManualClock::defaultWallStart());

    store->recordWindow(editor, 4711, 108, {2, 3});  // other Spaces: refreshed in place
    EXPECT_EQ(queue.drain(), 1U);
    // The minute runs from the refresh at 59 seconds, not from the first recording. This brings
    // the clock to 119, exactly 60 seconds later, and that is already enough.
    clock.advance(60s);
    store->recordWindow(editor, 4711, 108, {2, 3});  // a minute later: refreshed
    EXPECT_EQ(queue.drain(), 1U);
    // No time has passed since the last refresh, yet a changed element id is taken at once;
    // otherwise the cache would keep pointing at the old element.
    store->recordWindow(editor, 4711, 208, {2, 3});  // a new element replaces the entry
    EXPECT_EQ(queue.drain(), 1U);
    store->recordWindow(editor, 4712, 215, {2});
    ASSERT_EQ(store->entries().size(), 2U);
    EXPECT_EQ(store->entries()[0], (SpaceWindowCacheEntry{"org.example.editor", 501, 4711, 208, {2, 3}, clock.wallNow()}));
}

TEST_F(SpaceWindowCacheStoreTest, PruningAndRemovalTouchOnlyWhatTheyName) {
    auto store = makeStore();
    store->recordWindow(editor, 1, 101, {2});
    store->recordWindow(editor, 2, 102, {2});
    store->recordWindow(tool, 3, 103, {2});
    queue.drain();

    // The set names the windows to keep, not those to drop. Both of editor's windows are in it,
    // and 99, which the cache does not hold, is ignored.
    store->pruneEntries(editor, {1, 2, 99});
    EXPECT_EQ(queue.drain(), 0U);  // nothing changed, nothing written
    store->pruneEntries(editor, {2});
    EXPECT_EQ(queue.drain(), 1U);
    // An empty set keeps none of editor's windows, while tool's entry is left alone.
    store->pruneEntries(editor, {});
    ASSERT_EQ(store->entries().size(), 1U);
    EXPECT_EQ(store->entries()[0].processIdentifier, 502);

    // The entry is copied because the list no longer holds it after the first removal, and the
    // second call needs it again.
    const auto entry = store->entries()[0];
    // Clears the write left by the last prune, so that the counts below belong to the removals
    // alone.
    queue.drain();
    store->removeEntry(entry);
    EXPECT_EQ(queue.drain(), 1U);
    store->removeEntry(entry);  // already gone: still written
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(queue.drain(), 1U);
}

TEST_F(SpaceWindowCacheStoreTest, SavesWhileAWriteIsQueuedJoinItAndItWritesTheNewestEntries) {
    auto store = makeStore();
    // Fifty recordings and a prune ask for fifty-one saves but leave one job. The file then holds
    // two entries, so the job reads the entries when it runs; a copy taken at the first save would
    // have written window 1 alone.
    for (os::WindowID window = 1; window <= 50; ++window) store->recordWindow(editor, window, 100 + window, {2});
    store->pruneEntries(editor, {2, 3});
    EXPECT_EQ(queue.drain(), 1U);
    ASSERT_EQ(written()["entries"].size(), 2U);
    EXPECT_EQ(written()["entries"][1]["cgWindowID"], 3);

    // Once the queued write has begun, the next save queues one of its own.
    store->recordWindow(tool, 7, 107, {2});
    EXPECT_EQ(queue.drain(), 1U);
    EXPECT_EQ(written()["entries"].size(), 3U);
    // A recorded window is found again by app and number after others were dropped.
    store->recordWindow(editor, 3, 203, {2});
    // Window 3 was third in the list and moved to second when the prune dropped window 1. A lookup
    // still using its old place would miss it; instead its element changes from 103 to 203 and the
    // count stays the same.
    ASSERT_EQ(store->entriesForApp(editor).size(), 2U);
    EXPECT_EQ(store->entriesForApp(editor)[1].remoteAXElementID, 203U);
    EXPECT_EQ(store->entries().size(), 3U);
}

TEST_F(SpaceWindowCacheStoreTest, ABatchWritesOnceAndEndsEvenWhenItsBodyThrows) {
    auto store = makeStore();
    // Ending the inner batch must not write, because the outer one is still open: the depth goes
    // back to 1 and the need to save is only remembered. The one job is queued once the outer
    // batch ends, and the body's return value is passed through.
    const int result = store->performBatchedWrites([&] {
        store->recordWindow(editor, 1, 101, {2});
        store->performBatchedWrites([&] { store->recordWindow(editor, 2, 102, {2}); });
        store->recordWindow(editor, 3, 103, {2});
        EXPECT_EQ(store->batchedWriteDepth(), 1);
        EXPECT_TRUE(store->needsSave());
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(queue.drain(), 1U);
    EXPECT_EQ(written()["entries"].size(), 3U);

    // A batch without changes writes nothing.
    store->performBatchedWrites([] {});
    EXPECT_EQ(queue.drain(), 0U);

    // The change made before the throw is kept and still gets its write, and the exception reaches
    // the caller.
    EXPECT_THROW(store->performBatchedWrites([&] {
        store->recordWindow(editor, 4, 104, {2});
        throw std::runtime_error("discovery failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(store->batchedWriteDepth(), 0);
    EXPECT_EQ(queue.drain(), 1U);
    // If the throw had left the depth above zero, this save would be held back for a batch that
    // never ends.
    store->recordWindow(editor, 5, 105, {2});
    EXPECT_EQ(queue.drain(), 1U);
}

}  // namespace
}  // namespace torvane::space_window_cache_store_tests

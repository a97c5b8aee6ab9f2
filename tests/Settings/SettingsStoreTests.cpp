/*
 * Drives the settings store against real files in the fixture's folder, with clock, user defaults,
 * log, work queue and analytics under the tests' control. A typical test puts a file and perhaps a
 * remembered profile ID in place, builds a store with makeStore(), calls its setters, save or
 * reload, and then compares the store's state, the file, the folder listing and the log. The order
 * matters: the store reads the file and the remembered ID while it is being made, so both have to
 * be set up before makeStore(). Table tests reuse one fixture for several cases and therefore
 * clear leftovers at the top of the loop.
 */
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Settings/SettingsStoreFixture.hpp"
#include "Settings/Telemetry/TelemetrySettingsSnapshotFactory.hpp"

namespace torvane::settings_store_tests {
namespace {

using namespace std::chrono_literals;
using Call = RecordingAnalyticsClient::Call;
using testing::SettingsStoreFixture;

// The user defaults entry that remembers the active profile. It lives apart from the settings
// file, so a test can make the two disagree.
constexpr std::string_view activeKey = "activeProfileID";

// The two gaps differ from each other and from the default "standard", so the gap alone tells
// which profile is active. The global showsDockIcon is false against a default of true, which
// shows that the global part was read as well.
const char* const twoProfiles = R"({"schemaVersion": 2, "global": {"showsDockIcon": false}, "profiles": [
    {"id": "home", "name": "Home", "settings": {"windowLayoutGap": "compact"}},
    {"id": "work", "name": "Work", "icon": "sun", "settings": {"windowLayoutGap": "generous"}}]})";

// Has neither "schemaVersion" nor "profiles"; the store takes it as the content of a single
// profile named "Default".
const char* const legacyFlat = R"({"usesVimNavigationKeys": true, "showsDockIcon": false})";

// Reads as a document, but a profile lacks its required "settings".
const char* const brokenDocument = R"({"schemaVersion": 2, "profiles": [{"id": "work", "name": "Work"}]})";

class SettingsStoreTest : public SettingsStoreFixture {};

// Covers how the starting profile is chosen: a remembered ID wins if it is a string naming an
// existing profile, otherwise the first profile is taken.
TEST_F(SettingsStoreTest, StartsFromWhateverTheFileHoldsWithoutWritingIt) {
    struct Case {
        const char* label;
        const char* fileText;  // null: no file
        // Raw JSON rather than a string, so that a case can store a value of the wrong type, such
        // as the number 2.
        std::optional<nlohmann::json> remembered;
        std::string activeID;
        std::vector<std::string> profileNames;
        WindowLayoutGap gap;
        bool showsDockIcon;
        bool usesVimNavigationKeys;
    };
    // With twoProfiles, remembering "work" gives the generous gap. Both "gone" and the number 2
    // match no profile, so "home", the first one, becomes active with the compact gap.
    const Case cases[] = {
        {"no file", nullptr, std::nullopt, "default", {"Default"}, WindowLayoutGap::standard, true, false},
        {"legacy flat file", legacyFlat, std::nullopt, "default", {"Default"}, WindowLayoutGap::standard, false, true},
        {"remembered second profile", twoProfiles, "work", "work", {"Home", "Work"}, WindowLayoutGap::generous, false, false},
        {"remembered deleted profile", twoProfiles, "gone", "home", {"Home", "Work"}, WindowLayoutGap::compact, false, false},
        {"remembered value of another type", twoProfiles, 2, "home", {"Home", "Work"}, WindowLayoutGap::compact, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The previous case saved a file and left its active ID in user defaults. Without removing
        // both, a case that remembers nothing would start from the ID of the case before it.
        std::filesystem::remove(settingsPath());
        userDefaults.removeValue(activeKey);
        if (c.fileText) writeSettingsFile(c.fileText);
        if (c.remembered) userDefaults.setValue(activeKey, *c.remembered);

        auto& store = makeStore();
        EXPECT_EQ(store.activeProfileID(), c.activeID);
        std::vector<std::string> names;
        for (const auto& profile : store.document().profiles) names.push_back(profile.name);
        EXPECT_EQ(names, c.profileNames);
        // settings() merges two sources: for twoProfiles the gap comes from the active profile and
        // showsDockIcon from the global part.
        EXPECT_EQ(store.settings().windowLayoutGap, c.gap);
        EXPECT_EQ(store.settings().showsDockIcon, c.showsDockIcon);
        EXPECT_EQ(store.settings().usesVimNavigationKeys, c.usesVimNavigationKeys);
        EXPECT_EQ(userDefaults.string(activeKey), c.activeID);  // written back
        EXPECT_EQ(store.lastLoadError(), std::nullopt);
        EXPECT_EQ(store.lastSaveError(), std::nullopt);
        if (c.fileText) {
            // Compares the text exactly, so even a legacy file must not be upgraded merely by
            // loading it.
            EXPECT_EQ(readSettingsFile(), c.fileText);
        } else {
            EXPECT_FALSE(settingsFileExists());
        }

        // The first save writes the document shape, whatever was there.
        store.save();
        // Reading the file back must give the same document the store holds, which also proves
        // that the legacy values survive the change of shape.
        EXPECT_EQ(readDocument(), store.document());
        EXPECT_TRUE(nlohmann::json::parse(readSettingsFile()).contains("profiles"));
    }
}

// Follows one store through a failed start, the first save, a good reload and a second failure.
// The steps build on each other's files and log entries, so their order can't be changed freely.
TEST_F(SettingsStoreTest, UnreadableFileIsSetAsideBeforeTheFirstSaveAndNeverOverwritten) {
    userDefaults.setValue(activeKey, "work");
    writeSettingsFile(brokenDocument);
    // Taken while the broken text is still in place, because the first save moves it away. The
    // same text is compared again after the file is broken a second time.
    const std::string error = loadErrorText();
    ASSERT_FALSE(error.empty());

    auto& store = makeStore();
    EXPECT_EQ(store.lastLoadError(), error);
    EXPECT_EQ(store.document(), SettingsDocument::defaults());
    EXPECT_EQ(store.settings(), AppSettings::defaults());
    EXPECT_EQ(store.activeProfileID(), "default");
    EXPECT_EQ(userDefaults.string(activeKey), "work");  // kept for a later successful reload
    EXPECT_EQ(readSettingsFile(), brokenDocument);
    // A failed start is reported through lastLoadError alone; a failed reload, further down, also
    // writes to the log.
    EXPECT_TRUE(appLogEntries().empty());

    // The time goes into the name of the file set aside: 8h + 15min after midnight becomes
    // T081500Z. It has to be set before the change below, because that change saves at once.
    clock.setWallNow(std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + 8h + 15min);
    store.setLayoutEnabled(false);
    const std::string asideName = "settings.json.unreadable-20261214T081500Z";
    const auto aside = directory.path() / asideName;
    // The complete listing, so a temporary file left behind by the save would fail here too.
    EXPECT_EQ(folderFileNames(), (std::vector<std::string>{"settings.json", asideName}));
    EXPECT_EQ(readFileText(aside), brokenDocument);
    EXPECT_EQ(store.file().setAsideSettingsFileURL(), aside);
    EXPECT_FALSE(readDocument().profiles.front().settings.isLayoutEnabled);
    EXPECT_EQ(store.lastSaveError(), std::nullopt);
    // The file now holds what the store shows; where the unreadable one went stays known.
    EXPECT_EQ(store.lastLoadError(), std::nullopt);
    EXPECT_EQ(store.file().validateSettingsFile().status, SettingsFileValidation::Status::valid);
    // Asserted rather than expected, since the next lines index the first entry.
    ASSERT_EQ(appLogEntries().size(), 1u);
    EXPECT_EQ(appLogEntries()[0].category, "App");
    EXPECT_EQ(appLogEntries()[0].message, "Moved the unreadable settings file " + settingsPath().string() +
                                              " aside to " + aside.string() + " before saving");

    // From now on saves write in place.
    store.setLayoutEnabled(true);
    // Still the settings file and one file set aside: the file at the path is now readable, so it
    // is simply replaced.
    EXPECT_EQ(folderFileNames().size(), 2u);

    // A successful reload behaves as usual.
    EXPECT_TRUE(store.reloadSettingsFile());
    EXPECT_EQ(store.lastLoadError(), std::nullopt);
    EXPECT_TRUE(store.settings().isLayoutEnabled);

    // A file broken again is reported by the reload, and kept aside under a name of its own.
    writeSettingsFile(brokenDocument);
    // Drops the entry about the move, so that the comparison below sees nothing but the reload's
    // message.
    logStore->clear();
    EXPECT_FALSE(store.reloadSettingsFile());
    EXPECT_EQ(store.lastLoadError(), error);
    EXPECT_EQ(appLogMessages(), std::vector<std::string>{"Failed to reload settings: " + error});
    store.save();
    // The clock was not set again, so the timestamped name is already taken. The "-2" suffix keeps
    // the first copy from being overwritten.
    EXPECT_EQ(readFileText(directory.path() / (asideName + "-2")), brokenDocument);
    EXPECT_EQ(folderFileNames().size(), 3u);
}

// What a home folder may hold in place of the settings file: the store starts on the defaults
// and says what it found, never waiting on a pipe. A file that cannot be read is set aside before
// the first save; what is not a file at all is never moved or replaced, so saves fail and say so.
TEST_F(SettingsStoreTest, OddFilesAtTheSettingsPathAreReportedAndNeverReplaced) {
    struct Case {
        const char* label;
        std::function<void()> make;
        std::string reason;      // why it cannot be read
        bool isSetAside = false;  // else: why it cannot be written is the same reason
    };
    const std::string deeplyNested = std::string(600, '[') + std::string(600, ']');
    // The "dotfiles" folder is not created, so a link to this path leads nowhere.
    const auto dotfile = directory.path() / "dotfiles" / "settings.json";
    // The makers are lambdas because all cases use the same path: each object can be created only
    // after the loop has removed the one before it.
    const Case cases[] = {
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(settingsPath().c_str(), 0600), 0); }, "it is a named pipe, not a regular file"},
        {"dangling link", [&] { std::filesystem::create_symlink(dotfile, settingsPath()); },
         "it is a link to \"" + dotfile.string() + "\", which does not exist"},
        {"looping link", [&] { std::filesystem::create_symlink("settings.json", settingsPath()); },
         "it is a link that leads round in a loop"},
        {"deeply nested", [&] { writeSettingsFile(deeplyNested); }, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes whatever the previous case left, including a file set aside. Removing a symbolic
        // link deletes the link and doesn't follow it, so broken links go away as well.
        for (const auto& name : folderFileNames()) std::filesystem::remove(directory.path() / name);
        c.make();
        // symlink_status looks at the entry itself. Following the link instead would report a
        // dangling one as not found and hide whether the link had been replaced.
        const auto kind = std::filesystem::symlink_status(settingsPath()).type();

        auto& store = makeStore();
        // The nested file can be opened, so its error comes from parsing and names a position. The
        // other cases fail before any content is read, so their error names the path and the
        // reason.
        const std::string loadError = c.isSetAside ? "Values are nested more than 512 levels deep at line 1, column 513."
                                                   : "The file \"" + settingsPath().string() + "\" could not be read: " + c.reason + ".";
        EXPECT_EQ(store.lastLoadError(), loadError);
        EXPECT_EQ(store.document(), SettingsDocument::defaults());
        EXPECT_EQ(store.file().validateSettingsFile().status, SettingsFileValidation::Status::invalid);
        // Checked after both loading and validating, as neither may touch what is at the path.
        EXPECT_EQ(std::filesystem::symlink_status(settingsPath()).type(), kind);

        store.setLayoutEnabled(false);
        // The change holds in memory whether or not the save that follows it succeeds.
        EXPECT_FALSE(store.settings().isLayoutEnabled);
        if (c.isSetAside) {
            EXPECT_EQ(store.lastSaveError(), std::nullopt);
            // Once the save has replaced the nested file with a readable one, the old load error
            // no longer applies and is cleared.
            EXPECT_EQ(store.lastLoadError(), std::nullopt);
            ASSERT_TRUE(store.file().setAsideSettingsFileURL().has_value());
            EXPECT_EQ(readFileText(*store.file().setAsideSettingsFileURL()), deeplyNested);
            EXPECT_FALSE(readDocument().profiles.front().settings.isLayoutEnabled);
        } else {
            EXPECT_EQ(store.lastSaveError(), "The file \"" + settingsPath().string() + "\" could not be written: " + c.reason + ".");
            // Nothing was replaced here, so the load error still describes what is at the path and
            // stays next to the save error.
            EXPECT_EQ(store.lastLoadError(), loadError);
            EXPECT_EQ(std::filesystem::symlink_status(settingsPath()).type(), kind);
            // Neither a copy set aside nor a half-written file may remain after the refused save.
            EXPECT_EQ(folderFileNames(), std::vector<std::string>{"settings.json"});
        }
    }
}

// A save that fails must not roll back the setting; the error is published and logged, and the
// next successful save clears it.
TEST_F(SettingsStoreTest, FailedSaveKeepsTheChangeAndReportsIt) {
    // A regular file where the settings folder should be makes every write fail, even as root.
    fileName = "blocker/settings.json";
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before the store looks at the path.
    std::ofstream(directory.path() / "blocker") << "not a folder";
    auto& store = makeStore();
    // A path that runs through a regular file counts as having no settings file, so loading falls
    // back to the defaults without an error and only writing fails.
    EXPECT_EQ(store.lastLoadError(), std::nullopt);

    std::vector<std::optional<std::string>> saveErrors;
    auto subscription = store.observeLastSaveError([&](const auto& error) { saveErrors.push_back(error); });
    store.setLayoutEnabled(false);
    ASSERT_TRUE(store.lastSaveError().has_value());
    EXPECT_FALSE(store.lastSaveError()->empty());
    EXPECT_FALSE(store.settings().isLayoutEnabled);
    // The document takes the change before the write is attempted, so a later plain save() has it
    // ready to write.
    EXPECT_FALSE(store.document().profiles.front().settings.isLayoutEnabled);
    ASSERT_EQ(appLogEntries().size(), 1u);
    EXPECT_EQ(appLogEntries()[0].level, LogLevel::error);
    EXPECT_EQ(appLogEntries()[0].category, "App");
    EXPECT_EQ(appLogEntries()[0].message, "Failed to save settings: " + *store.lastSaveError());

    // With the blocker gone the save can create the folder itself and write the pending change,
    // without the setter being called again.
    std::filesystem::remove(directory.path() / "blocker");
    store.save();
    EXPECT_EQ(store.lastSaveError(), std::nullopt);
    EXPECT_FALSE(readDocument().profiles.front().settings.isLayoutEnabled);
    // Two calls in all also means that subscribing doesn't report the current value.
    EXPECT_EQ(saveErrors.size(), 2u);  // set once, cleared once
}

// A caller may hand over a document with an empty profile list; the store puts one profile back,
// because later steps rely on there being an active one.
TEST_F(SettingsStoreTest, AStoredDocumentAlwaysKeepsAProfile) {
    auto& store = makeStore();
    SettingsDocument empty = store.document();
    empty.profiles.clear();
    store.storeDocument(empty);
    ASSERT_EQ(store.document().profiles.size(), 1u);
    store.save();  // reads the active profile; must not touch an empty list
    EXPECT_TRUE(settingsFileExists());
}

TEST_F(SettingsStoreTest, ObserversHearOnlyOfValuesThatDiffer) {
    writeSettingsFile(twoProfiles);
    auto& store = makeStore();
    int settingsChanges = 0, documentChanges = 0, activeChanges = 0, errorChanges = 0;
    // Keeps the subscriptions together until the end of the test, so that the counters cover all
    // the steps below.
    std::vector<Subscription> subscriptions;
    subscriptions.push_back(store.observeSettings([&](const auto&) { ++settingsChanges; }));
    subscriptions.push_back(store.observeDocument([&](const auto&) { ++documentChanges; }));
    subscriptions.push_back(store.observeActiveProfileID([&](const auto&) { ++activeChanges; }));
    subscriptions.push_back(store.observeLastSaveError([&](const auto&) { ++errorChanges; }));
    // Shares its counter with the save error observer, as the test expects neither of them to
    // fire.
    subscriptions.push_back(store.observeLastLoadError([&](const auto&) { ++errorChanges; }));

    // With the file gone, its return proves that save() writes even when the document is
    // unchanged.
    std::filesystem::remove(settingsPath());
    store.save();
    EXPECT_TRUE(settingsFileExists());  // written all the same
    // "home" is already active and the settings below are the current ones, so neither call has
    // anything to announce.
    store.selectActiveProfile("home");
    store.setSettings(store.settings());
    EXPECT_EQ(std::vector({settingsChanges, documentChanges, activeChanges, errorChanges}), std::vector({0, 0, 0, 0}));

    // Changes the live settings without saving. The document catches up in save(), which is why
    // its observer fires one step later than the settings observer.
    store.setSettingsThroughKeyPath(&AppSettings::usesVimNavigationKeys, true);
    EXPECT_EQ(settingsChanges, 1);
    EXPECT_EQ(documentChanges, 0);  // not saved yet
    store.save();
    EXPECT_EQ(documentChanges, 1);

    store.selectActiveProfile("work");
    EXPECT_EQ(activeChanges, 1);
    // The switch changes both the gap and the Vim keys, yet observers get one call for the whole
    // new value: the count goes from 1 to 2.
    EXPECT_EQ(settingsChanges, 2);
    EXPECT_EQ(store.settings().windowLayoutGap, WindowLayoutGap::generous);
    store.selectActiveProfile("nobody");  // falls back to the first profile
    EXPECT_EQ(store.activeProfileID(), "home");
    // The flag was saved into "home" before the switch to "work", so coming back finds it there.
    EXPECT_TRUE(store.settings().usesVimNavigationKeys);
    EXPECT_EQ(userDefaults.string(activeKey), "home");
}

// One store, made while no file exists, serves all cases, so anything validation leaked into its
// state would show up in the next checks.
TEST_F(SettingsStoreTest, ValidationReadsTheFileAndChangesNothing) {
    struct Case {
        const char* label;
        const char* fileText;
        SettingsFileValidation::Status status;
    };
    // Missing "profiles" is fine in the flat legacy form but an error in text that has the
    // document's "schemaVersion" and "global".
    const Case cases[] = {
        {"no file", nullptr, SettingsFileValidation::Status::missing},
        {"legacy flat file", legacyFlat, SettingsFileValidation::Status::valid},
        {"document", twoProfiles, SettingsFileValidation::Status::valid},
        {"document without profiles", R"({"schemaVersion": 2, "global": {}})", SettingsFileValidation::Status::invalid},
    };
    auto& store = makeStore();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove(settingsPath());
        if (c.fileText) writeSettingsFile(c.fileText);
        const auto validation = store.file().validateSettingsFile();
        EXPECT_EQ(validation.status, c.status);
        switch (c.status) {
            case SettingsFileValidation::Status::missing:
                EXPECT_EQ(validation.message, "No settings file exists yet. Change a setting to create it.");
                break;
            case SettingsFileValidation::Status::valid: EXPECT_EQ(validation.message, "Settings file is valid."); break;
            case SettingsFileValidation::Status::invalid:
                EXPECT_EQ(validation.message, "Settings file is invalid: " + loadErrorText());
                break;
        }
        // Even the invalid case leaves this empty: the result is returned to the caller and not
        // recorded in the store.
        EXPECT_EQ(store.lastLoadError(), std::nullopt);
        EXPECT_EQ(store.document(), SettingsDocument::defaults());
    }
}

TEST_F(SettingsStoreTest, ReloadAppliesTheFileOrKeepsTheStateAndReportsWhy) {
    writeSettingsFile(twoProfiles);
    userDefaults.setValue(activeKey, "work");
    auto& store = makeStore();
    // Makes the state differ from the defaults as well as from the original file text, so the
    // comparison after the failed reload would notice a fallback to either.
    store.setLayoutEnabled(false);
    const AppSettings before = store.settings();

    writeSettingsFile(brokenDocument);
    EXPECT_FALSE(store.reloadSettingsFile());
    EXPECT_EQ(store.settings(), before);
    EXPECT_EQ(store.activeProfileID(), "work");
    EXPECT_EQ(store.lastLoadError(), loadErrorText());

    // A missing file is not a reload error. It means the defaults, so the "work" profile
    // disappears and "default" becomes active and remembered.
    std::filesystem::remove(settingsPath());
    EXPECT_TRUE(store.reloadSettingsFile());
    EXPECT_EQ(store.document(), SettingsDocument::defaults());
    EXPECT_EQ(store.activeProfileID(), "default");
    EXPECT_EQ(store.settings(), AppSettings::defaults());
    EXPECT_EQ(userDefaults.string(activeKey), "default");
    EXPECT_EQ(store.lastLoadError(), std::nullopt);
    EXPECT_FALSE(settingsFileExists());  // reload never writes
}

TEST_F(SettingsStoreTest, SaveHandsTheSettingsContextToAnalytics) {
    auto& store = makeStore();
    // Making the store already announces the telemetry switch. The record is cleared afterwards so
    // that the next comparison sees the save alone.
    EXPECT_EQ(analyticsCalls(), std::vector{Call::setTelemetryEnabled(true)});
    clearRecords();

    store.save();
    // Computed from the current settings by the snapshot factory, so the test needs no change when
    // a property is added to the snapshot.
    const auto context = telemetrySettingsSnapshot(store.settings(), 1, std::nullopt).properties;
    EXPECT_EQ(analyticsCalls(), std::vector{Call::updateSettingsSnapshot(context)});
    EXPECT_EQ(telemetry.runtimeState().settingsSnapshot().properties, context);

    // Switched off by the user: the context is still merged, but nothing reaches analytics, not
    // even from the save of the switch itself.
    clearRecords();
    store.setAnonymousTelemetryEnabled(false);
    EXPECT_EQ(analyticsCalls(), std::vector{Call::setTelemetryEnabled(false)});
    clearRecords();
    store.setSettingsThroughKeyPath(&AppSettings::isLayoutEnabled, false);
    store.save();
    // An empty queue shows that nothing is waiting to be sent later, which a look at past calls
    // could miss.
    EXPECT_EQ(workQueue.pendingCount(), 0u);
    // The change made while telemetry is off still reaches the local snapshot.
    EXPECT_EQ(telemetry.runtimeState().settingsSnapshot().properties.at("layout_enabled"), TelemetryValue(false));
}

// Runs through the store's main operations to show that this kind of silence is stricter than the
// user's switch: even the local snapshot stays empty.
TEST_F(SettingsStoreTest, StaysSilentUnderTheTestRunner) {
    // Has to come before makeStore(), which would otherwise report the telemetry switch while the
    // store is being made.
    silenceTelemetryAsUnderTheTestRunner();
    writeSettingsFile(twoProfiles);
    auto& store = makeStore();
    store.setLayoutEnabled(false);
    store.setHasCompletedOnboarding(true);
    // Turning telemetry on explicitly must not lift the silence.
    store.setAnonymousTelemetryEnabled(true);
    store.resetToDefaults();
    (void)store.profiles().createProfile("New Profile", false);
    EXPECT_TRUE(store.profiles().activateProfile("work"));
    EXPECT_TRUE(store.profiles().deleteProfile("home"));
    EXPECT_TRUE(store.reloadSettingsFile());
    EXPECT_EQ(workQueue.pendingCount(), 0u);
    // Two profiles from the file plus the created one make three; deleting "home" leaves two.
    EXPECT_EQ(readDocument().profiles.size(), 2u);  // saved all the same
    EXPECT_TRUE(telemetry.runtimeState().settingsSnapshot().properties.empty());
}

}  // namespace
}  // namespace torvane::settings_store_tests

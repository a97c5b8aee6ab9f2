/*
 * Exercises the profile operations reached through store.profiles(), along with the naming
 * function they rely on and the profile summaries. The store tests put a document on disk and an
 * active id in the user defaults, build a store on them, and then call operations on it. Results
 * are compared on several sides that have to agree: the document in memory, the file read back,
 * the active id in the user defaults, the effective settings and the recorded telemetry. Several
 * tests delete the settings file once the store exists, so that its presence afterwards tells
 * whether an operation saved.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Settings/ProfileNaming.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::settings_store_profiles_tests {
namespace {

using testing::SettingsStoreFixture;
using Change = std::pair<std::string, TelemetryValue>;

// Adds profile setup and a combined check of the active profile to the shared fixture, which
// supplies the settings file, the user defaults and the recorded signals.
class SettingsStoreProfilesTest : public SettingsStoreFixture {
protected:
    // Profiles with the given names (ids the names in lower case), each with its own layout gap
    // (by position), so the effective settings show which one is active.
    SettingsStore& storeWithProfiles(const std::vector<std::string>& names, const std::string& activeID) {
        std::vector<std::pair<std::string, std::string>> idsAndNames;
        // The order of the names becomes the order of the profiles, which the tests depend on when
        // they index into the document. {"Home", "Work"} gives the ids "home" and "work" at
        // positions 0 and 1.
        for (const auto& name : names) idsAndNames.emplace_back(lowercasedProfileName(name), name);
        SettingsDocument document = documentWithProfiles(idsAndNames);
        for (std::size_t i = 0; i < document.profiles.size(); ++i) {
            document.profiles[i].settings.windowLayoutGap = gapOfProfileAt(i);
        }
        // Document and active id both have to be in place before the store is made, because it
        // starts out from what it finds there.
        writeDocument(document);
        userDefaults.setValue(SettingsStore::activeProfileIDDefaultsKey, activeID);
        auto& store = makeStore();
        // Drops whatever setup recorded, so the tests can compare complete signal lists instead of
        // looking for single entries.
        clearRecords();
        return store;
    }

    // The modulo keeps the index valid for lists longer than the number of gap values. Beyond that
    // number the gaps repeat, so two profiles that far apart can't be told apart by their gap.
    static WindowLayoutGap gapOfProfileAt(std::size_t index) {
        const auto& gaps = allCases<WindowLayoutGap>();
        return gaps[index % gaps.size()];
    }

    // Keeps the document order, so comparing the result checks the order of the profiles as well
    // as their names.
    static std::vector<std::string> namesOf(const SettingsDocument& document) {
        std::vector<std::string> names;
        for (const auto& profile : document.profiles) names.push_back(profile.name);
        return names;
    }

    // The active profile as every part of the store and the user defaults must agree on it.
    void expectActive(const SettingsStore& store, const std::string& id) {
        EXPECT_EQ(store.activeProfileID(), id);
        EXPECT_EQ(userDefaults.string(SettingsStore::activeProfileIDDefaultsKey), id);
        // Rebuilds the effective settings from the profile and the global part. This catches a
        // switch that updates the id but leaves the settings of the previous profile in effect.
        EXPECT_EQ(store.settings(), AppSettings(store.document().resolvedProfile(id).settings, store.document().global));
    }
};

// A proposed name is trimmed, a blank one becomes "Profile", and a taken one gets the first free
// number from 2 upwards. "New Profile" against "new profile" and "New Profile 2" finds the plain
// name and 2 taken, so it ends as "New Profile 3". The proposed spelling is kept: "work" becomes
// "work 2" even though the other name is "Work".
TEST(ProfileNaming, NamesAreTrimmedAndMadeUniqueWithoutRegardToCase) {
    struct Case {
        const char* proposed;
        std::vector<std::string> others;
        const char* expected;
    };
    // The "Ärger" row needs case folding that goes beyond ASCII; a comparison folding only A to Z
    // would see two different names and add no number.
    const Case cases[] = {
        {"Work", {}, "Work"},
        {"  Work \n", {"Home"}, "Work"},
        {"work", {"Work"}, "work 2"},
        {"New Profile", {"new profile", "New Profile 2"}, "New Profile 3"},
        {"  ", {}, "Profile"},
        {"", {"profile"}, "Profile 2"},
        {"Ärger", {"äRGER"}, "Ärger 2"},
        {"Work", {" Work"}, "Work"},  // other names are compared untrimmed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        EXPECT_EQ(uniqueProfileName(c.proposed, c.others), c.expected);
    }
}

// When the active profile is deleted, the one that moves into its place takes over, so b hands
// over to c. The last in the list has no successor and hands over to the one before it, so c gives
// b. Deleting an inactive profile leaves the active one alone, even where its position shifts: b
// moves from index 1 to 0 when a goes.
TEST_F(SettingsStoreProfilesTest, DeletingPicksTheNeighbourOfTheActiveProfile) {
    struct Case {
        const char* deleted;
        const char* activeBefore;
        const char* activeAfter;
        std::vector<std::string> remaining;
    };
    const Case cases[] = {
        {"b", "b", "c", {"A", "C"}},
        {"c", "c", "b", {"A", "B"}},
        {"a", "b", "b", {"B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        // Each case starts from three profiles again, so deletions don't add up across the table.
        auto& store = storeWithProfiles({"A", "B", "C"}, c.activeBefore);
        EXPECT_TRUE(store.profiles().deleteProfile(c.deleted));
        EXPECT_EQ(namesOf(store.document()), c.remaining);
        EXPECT_EQ(namesOf(readDocument()), c.remaining);
        expectActive(store, c.activeAfter);
        // The takeover by a neighbour is part of the deletion and gets no "activeProfile" signal
        // of its own.
        EXPECT_EQ(settingsChangedSignals(), (std::vector<Change>{{"profile", "deleted"}}));
    }
}

// Failed operations report false, or an empty optional for duplicating, and leave no trace in the
// document, the file or the telemetry. The only profile can't be deleted, so the store keeps one
// to be active.
TEST_F(SettingsStoreProfilesTest, OperationsOnAMissingProfileOrTheLastOneChangeNothing) {
    auto& store = storeWithProfiles({"Only"}, "only");
    // Removed after the store was built from it, so a file found at the end could only come from
    // one of the operations below.
    std::filesystem::remove(settingsPath());
    // Has to be a copy; a reference to the store's document would be compared with itself at the
    // end.
    const SettingsDocument before = store.document();

    EXPECT_FALSE(store.profiles().deleteProfile("only"));
    EXPECT_FALSE(store.profiles().deleteProfile("nobody"));
    EXPECT_FALSE(store.profiles().updateProfile("nobody", "X", SettingsProfileIcon::sky));
    EXPECT_FALSE(store.profiles().renameProfile("nobody", "X"));
    EXPECT_FALSE(store.profiles().activateProfile("nobody"));
    EXPECT_EQ(store.profiles().duplicateProfile("nobody"), std::nullopt);

    EXPECT_EQ(store.document(), before);
    EXPECT_FALSE(settingsFileExists());
    EXPECT_TRUE(recordedSignals().empty());
}

// Activating the profile that is already active succeeds but does nothing. A real switch changes
// the user defaults and the effective settings, while the file stays unwritten because the active
// id isn't part of the document.
TEST_F(SettingsStoreProfilesTest, ActivatingSwitchesWithoutSavingAndSkipsTheActiveOne) {
    auto& store = storeWithProfiles({"Home", "Work"}, "home");
    std::filesystem::remove(settingsPath());
    // Puts a marker where the active id belongs. The store still has "home" active in memory, so
    // the marker survives only if activating "home" skips the write.
    userDefaults.setValue(SettingsStore::activeProfileIDDefaultsKey, "untouched");

    EXPECT_TRUE(store.profiles().activateProfile("home"));
    EXPECT_EQ(userDefaults.string(SettingsStore::activeProfileIDDefaultsKey), "untouched");
    EXPECT_TRUE(analyticsCalls().empty());

    EXPECT_TRUE(store.profiles().activateProfile("work"));
    expectActive(store, "work");
    EXPECT_EQ(store.settings().windowLayoutGap, gapOfProfileAt(1));
    EXPECT_FALSE(settingsFileExists());  // the document did not change
    const auto calls = analyticsCalls();
    // Stops the test before calls[0] is read from an empty list. The two calls are a settings
    // snapshot followed by the change signal.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, RecordingAnalyticsClient::Call::Kind::updateSettingsSnapshot);
    EXPECT_EQ(calls[0].parameters.at("profile_count_bucket"), TelemetryValue("2-5"));
    // The snapshot already carries the gap of the second profile, so it has to be taken after the
    // switch, not before.
    EXPECT_EQ(calls[0].parameters.at("window_layout_gap"), TelemetryValue(std::string(rawValue(gapOfProfileAt(1)))));
    EXPECT_EQ(settingsChangedSignals(), (std::vector<Change>{{"activeProfile", "changed"}}));
}

// The flag passed to createProfile chooses the starting settings: false takes the defaults, true
// copies the settings of the profile active at that moment. In both cases the new profile goes to
// the end of the list and becomes active.
TEST_F(SettingsStoreProfilesTest, CreatedProfilesGetUniqueNamesCyclingIconsAndBecomeActive) {
    auto& store = storeWithProfiles({"new profile"}, "new profile");
    // Marks the first profile with a known gap, by which the copy made from it further down is
    // recognised.
    store.setWindowLayoutGap(WindowLayoutGap::none);
    // The setter above records a change of its own, which would otherwise lead the signal list
    // compared below.
    clearRecords();

    const std::string first = store.profiles().createProfile("New Profile", false);
    EXPECT_TRUE(Uuid::parse(first).has_value());
    EXPECT_EQ(first, Uuid::parse(first)->text());  // upper-case canonical form
    expectActive(store, first);
    EXPECT_EQ(store.document().profiles.back().settings, ProfileSettings::defaults());
    EXPECT_EQ(store.document().profiles.back().icon, SettingsProfileIcon::sun);  // index 1

    // "new profile" and "New Profile 2" are both taken by now, so this one is named "New Profile
    // 3".
    const std::string copied = store.profiles().createProfile("New Profile", true);
    EXPECT_EQ(store.document().profiles.back().settings, ProfileSettings::defaults());  // a copy of the defaults now active
    (void)store.profiles().activateProfile("new profile");
    // The first profile was made active again just before, so this copy takes over its gap of none
    // rather than the defaults.
    const std::string third = store.profiles().createProfile("Copy", true);
    EXPECT_EQ(store.settings().windowLayoutGap, WindowLayoutGap::none);
    expectActive(store, third);

    EXPECT_EQ(namesOf(store.document()), (std::vector<std::string>{"new profile", "New Profile 2", "New Profile 3", "Copy"}));
    EXPECT_EQ(namesOf(readDocument()), namesOf(store.document()));
    EXPECT_NE(copied, first);
    // Creating a profile also activates it but records only "created". The single "activeProfile"
    // entry comes from the explicit activation between the second and the third creation.
    EXPECT_EQ(settingsChangedSignals(), (std::vector<Change>{{"profile", "created"}, {"profile", "created"},
                                                             {"activeProfile", "changed"}, {"profile", "created"}}));

    while (store.document().profiles.size() < 10) (void)store.profiles().createProfile("More", false);
    (void)store.profiles().createProfile("Eleventh", false);
    EXPECT_EQ(store.document().profiles.back().icon, SettingsProfileIcon::spark);  // index 10 modulo 10
}

// A duplicate takes over icon and settings but gets its own id and a free name, goes to the end of
// the list and becomes active.
TEST_F(SettingsStoreProfilesTest, DuplicatesCopyTheSourceUnderAFreeName) {
    auto& store = storeWithProfiles({"Home", "Work"}, "home");
    SettingsDocument document = store.document();
    document.profiles[1].icon = SettingsProfileIcon::berry;
    // Gives the source an icon of its own to copy. Storing a document this way records no settings
    // change, since the list at the end holds the five duplications and nothing else.
    store.storeDocument(document);

    struct Case {
        std::optional<std::string_view> name;
        const char* expected;
    };
    // The cases run on one store and build on each other: the first takes "Work Copy", so the
    // second becomes "Work Copy 2". A blank name counts as none given and leads to "Work Copy 3".
    // A given name is trimmed and numbered only if taken, so "work" becomes "work 2" beside
    // "Work".
    for (const auto& c : {Case{std::nullopt, "Work Copy"}, Case{std::nullopt, "Work Copy 2"}, Case{" \t", "Work Copy 3"},
                          Case{"  Play ", "Play"}, Case{"work", "work 2"}}) {
        SCOPED_TRACE(c.expected);
        const auto id = store.profiles().duplicateProfile("work", c.name);
        ASSERT_TRUE(id.has_value());
        // Fetched anew in each round, because duplicating changes the document this reference
        // points into.
        const SettingsProfile& copy = store.document().profiles.back();
        EXPECT_EQ(copy.id, *id);
        EXPECT_EQ(copy.name, c.expected);
        EXPECT_EQ(copy.icon, SettingsProfileIcon::berry);
        // Duplicates are appended, so the source stays at index 1 throughout.
        EXPECT_EQ(copy.settings, store.document().profiles[1].settings);
        expectActive(store, *id);
    }
    // Two profiles at the start and five duplicates.
    EXPECT_EQ(readDocument().profiles.size(), 7u);
    EXPECT_EQ(settingsChangedSignals(), std::vector<Change>(5, {"profile", "created"}));
}

// Both operations return true for an existing profile even if nothing changes, but they save and
// record only a real change. The recorded text depends on what differs from the stored profile:
// the name, the icon or both.
TEST_F(SettingsStoreProfilesTest, UpdatingAndRenamingRecordWhatChanged) {
    struct Case {
        const char* label;
        std::function<bool(SettingsStore&)> call;
        const char* name;
        SettingsProfileIcon icon;
        std::optional<const char*> recorded;  // nothing: not saved either
    };
    // The profiles start with the spark icon, so passing spark means leaving the icon alone. Names
    // are compared after trimming, which makes " Work " no rename. The profile's own name doesn't
    // count as taken: "WORK" is accepted as it is, while "HOME" meets the other profile and
    // becomes "HOME 2".
    const Case cases[] = {
        {"update, nothing new", [](SettingsStore& s) { return s.profiles().updateProfile("work", "Work", SettingsProfileIcon::spark); },
         "Work", SettingsProfileIcon::spark, std::nullopt},
        {"update, icon", [](SettingsStore& s) { return s.profiles().updateProfile("work", " Work ", SettingsProfileIcon::sky); }, "Work",
         SettingsProfileIcon::sky, "iconChanged"},
        {"update, name", [](SettingsStore& s) { return s.profiles().updateProfile("work", "Job", SettingsProfileIcon::spark); }, "Job",
         SettingsProfileIcon::spark, "renamed"},
        {"update, both", [](SettingsStore& s) { return s.profiles().updateProfile("work", "Job", SettingsProfileIcon::mint); }, "Job",
         SettingsProfileIcon::mint, "updated"},
        {"update to a taken name", [](SettingsStore& s) { return s.profiles().updateProfile("work", "HOME", SettingsProfileIcon::spark); },
         "HOME 2", SettingsProfileIcon::spark, "renamed"},
        {"rename, same name", [](SettingsStore& s) { return s.profiles().renameProfile("work", "Work"); }, "Work",
         SettingsProfileIcon::spark, std::nullopt},
        {"rename, own name in another case", [](SettingsStore& s) { return s.profiles().renameProfile("work", "WORK"); }, "WORK",
         SettingsProfileIcon::spark, "renamed"},
        {"rename, blank", [](SettingsStore& s) { return s.profiles().renameProfile("work", "  "); }, "Profile",
         SettingsProfileIcon::spark, "renamed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto& store = storeWithProfiles({"Home", "Work"}, "home");
        std::filesystem::remove(settingsPath());
        EXPECT_TRUE(c.call(store));
        EXPECT_EQ(store.document().profiles[1].name, c.name);
        EXPECT_EQ(store.document().profiles[1].icon, c.icon);
        // The file was removed after setup, so it exists here only if the call saved.
        EXPECT_EQ(settingsFileExists(), c.recorded.has_value());
        const std::vector<Change> expected =
            c.recorded ? std::vector<Change>{{"profile", *c.recorded}} : std::vector<Change>{};
        EXPECT_EQ(settingsChangedSignals(), expected);
        // Editing "work" must not disturb the profile that is active.
        expectActive(store, "home");
    }

    auto& store = storeWithProfiles({"Home", "Work", "profile"}, "home");
    EXPECT_TRUE(store.profiles().renameProfile("work", "\n "));
    // The blank name first turns into "Profile", which then clashes with the existing "profile"
    // and gets the number 2.
    EXPECT_EQ(store.document().profiles[1].name, "Profile 2");

    // The id as a view of the very document the update replaces (a generated id, long enough to
    // live outside the string).
    const std::string created = store.profiles().createProfile("Play", false);
    EXPECT_TRUE(store.profiles().updateProfile(store.document().profiles.back().id, "Games", SettingsProfileIcon::mint));
    // Comparing the whole record shows that the id and settings survived while name and icon were
    // replaced.
    EXPECT_EQ(store.document().profiles.back(),
              (SettingsProfile{created, "Games", SettingsProfileIcon::mint, ProfileSettings::defaults()}));
}

// The shortcut count covers app bindings and those folders that have a key; keyed groups are left
// out.
TEST_F(SettingsStoreProfilesTest, SummariesCountKeyedShortcutsAndMarkTheActiveProfile) {
    SettingsDocument document = documentWithProfiles({{"home", "Home"}, {"work", "Work"}});
    ProfileSettings& work = document.profiles[1].settings;
    work = testing::profileUsingEveryRecord();  // two app bindings, two folders of which one has a key, keyed groups
    work.bindings.push_back(work.bindings.front());
    // The added binding shares its key with the first one and differs only by id, so the count is
    // one of bindings, not of distinct keys.
    work.bindings.back().id = Uuid::random();
    document.profiles[1].icon = SettingsProfileIcon::flame;
    writeDocument(document);
    userDefaults.setValue(SettingsStore::activeProfileIDDefaultsKey, "work");
    auto& store = makeStore();

    // Three app bindings and the one folder with a key make 4 for "work". "home" has no shortcuts
    // and counts 0.
    EXPECT_EQ(store.profileSummaries(),
              (std::vector<SettingsProfileSummary>{{"home", "Home", SettingsProfileIcon::spark, false, 0},
                                                   {"work", "Work", SettingsProfileIcon::flame, true, 4}}));
}

}  // namespace
}  // namespace torvane::settings_store_profiles_tests

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Applications/AppIcon.hpp"
#include "Platform/Applications/RunningAppsCache.hpp"
#include "Platform/Applications/ApplicationTestSupport.hpp"

namespace torvane::running_applications_tests {
namespace {

using os::ActivationPolicy;
using os::AppDescription;
using os::DesktopBuilder;

std::vector<std::string> names(const std::vector<RunningAppSnapshot>& apps) {
    std::vector<std::string> result;
    for (const auto& app : apps) result.push_back(app.localizedName);
    return result;
}

// Regular apps in launch order "Zed", "alpha", "Beta" (frontmost), "Twin B", "Twin A", an accessory
// and a background app, a regular app without a name, one already marked terminated, and two apps
// called "Tool" (one without a bundle identifier).
DesktopBuilder mixedDesktop() {
    return DesktopBuilder()
        .display(Rect(0, 0, 1440, 900))
        .app("Zed", "org.example.zed", 601)
        .withApp([](AppDescription& app) { app.icon = "icon:zed"; })
        .app("alpha", "org.example.alpha", 602)
        .withApp([](AppDescription& app) { app.location = "/Applications/Tools/../alpha.app/"; })
        .app("Beta", "org.example.beta", 603)
        .app("Twin B", "org.example.twin", 611)
        .app("Twin A", "org.example.twin", 612)
        .app("Agent", "org.example.agent", 604)
        .withApp([](AppDescription& app) { app.policy = ActivationPolicy::accessory; })
        .app("Daemon", "org.example.daemon", 605)
        .withApp([](AppDescription& app) { app.policy = ActivationPolicy::prohibited; })
        .app("Nameless", "org.example.nameless", 606)
        .withApp([](AppDescription& app) { app.name.reset(); })
        .app("Gone", "org.example.gone", 607)
        .withApp([](AppDescription& app) { app.terminated = true; })
        .app("Tool", std::nullopt, 621)
        .app("Tool", "org.example.tool", 622)
        .frontmost("Beta");
}

class RunningApplicationsTest : public ::testing::Test {
protected:
    testing::ApplicationProviderWorld world{mixedDesktop()};
    LiveApplicationProvider& provider = *world.provider;
};

TEST_F(RunningApplicationsTest, ListsRegularNamedAppsWithTheActiveOneFirstThenByName) {
    const auto& apps = *provider.runningApplications();
    // Case does not count ("alpha" before "Beta"... after the active Beta), and equal names keep
    // the workspace's order.
    EXPECT_EQ(names(apps), (std::vector<std::string>{"Beta", "alpha", "Tool", "Tool", "Twin A", "Twin B", "Zed"}));
    EXPECT_TRUE(apps[0].isActive);
    EXPECT_EQ(apps[2].processIdentifier, 621);

    const auto& alpha = apps[1];
    EXPECT_EQ(alpha.bundleIdentifier, "org.example.alpha");
    EXPECT_EQ(alpha.id(), "/Applications/alpha.app");
    EXPECT_EQ(alpha.icon, placeholderAppIcon);
    EXPECT_EQ(apps[6].icon, "icon:zed");
}

TEST_F(RunningApplicationsTest, LooksUpSingleAppsOnlyWhenTheyAreRegularAndRunning) {
    EXPECT_EQ(provider.activeApplication()->localizedName, "Beta");
    EXPECT_EQ(provider.runningApplicationForPID(601)->localizedName, "Zed");
    for (const os::ProcessID pid : {604, 605, 606, 607, 999}) {
        EXPECT_FALSE(provider.runningApplicationForPID(pid)) << pid;
    }
    world.desktop.terminateApp(601);
    EXPECT_FALSE(provider.runningApplicationForPID(601));

    world.desktop.activateApp(604);
    EXPECT_FALSE(provider.activeApplication());
}

// A single lookup takes the texts of the record it read rather than copying them: the snapshot is
// the one made from a copy, whatever the record holds or lacks.
TEST(RunningAppSnapshotTests, ASnapshotTakenFromARecordIsTheOneMadeFromItsCopy) {
    os::RunningApplication full;
    full.processIdentifier = 701;
    full.localizedName = "Spreadsheet Editor of the Office Suite";
    full.bundleIdentifier = "org.example.office.spreadsheet-editor";
    full.bundleURL = "/usr/share/applications/org.example.office.spreadsheet-editor.desktop";
    full.icon = "xdg-icon:org.example.office.spreadsheet-editor";
    full.isActive = true;
    full.isHidden = true;
    os::RunningApplication bare;
    bare.processIdentifier = 702;
    bare.localizedName = "xterm";
    os::RunningApplication unnamed = full;
    unnamed.localizedName.reset();
    for (const auto& record : {full, bare, unnamed}) {
        SCOPED_TRACE(record.processIdentifier);
        const auto copied = LiveApplicationProvider::runningAppSnapshot(record);
        auto taken = record;
        EXPECT_EQ(LiveApplicationProvider::runningAppSnapshot(std::move(taken)), copied);
    }
    EXPECT_EQ(LiveApplicationProvider::runningAppSnapshot(bare)->icon, placeholderAppIcon);
    EXPECT_FALSE(LiveApplicationProvider::runningAppSnapshot(unnamed));
}

TEST_F(RunningApplicationsTest, MatchingPrefersAnActiveAppThenTheFirstName) {
    const AppIdentity twin{"org.example.twin", std::nullopt, "Twin"};
    EXPECT_EQ(provider.runningApplicationMatching(twin)->processIdentifier, 612);
    world.desktop.activateApp(611);
    EXPECT_EQ(provider.runningApplicationMatching(twin)->processIdentifier, 611);

    // A name matches only an app without a bundle identifier.
    EXPECT_EQ(provider.runningApplicationMatching(AppIdentity{std::nullopt, std::nullopt, "Tool"})->processIdentifier,
              621);
    EXPECT_FALSE(provider.runningApplicationMatching(AppIdentity{std::nullopt, std::nullopt, "tool"}));
    // A bundle location matches by standardized path, never by identifier.
    EXPECT_EQ(provider
                  .runningApplicationMatching(
                      AppIdentity{std::nullopt, FileURL::fromPath("/Applications/alpha.app", true), "alpha"})
                  ->processIdentifier,
              602);
    EXPECT_FALSE(provider.runningApplicationMatching(
        AppIdentity{"org.example.alpha", FileURL::fromPath("/Volumes/Old/alpha.app", true), "alpha"}));
    // Accessory, nameless and terminated apps are never matched.
    for (const auto* identifier : {"org.example.agent", "org.example.nameless", "org.example.gone"}) {
        EXPECT_FALSE(provider.runningApplicationMatching(AppIdentity{identifier, std::nullopt, "x"})) << identifier;
    }
}

// A binding written by hand names an app by its program ("xterm"), where the desktop names it by its
// entry ("debian-xterm"): the identifier reaches the app running under the installed app's own
// identifier, and launches the installed app that is not running.
TEST(RunningApplicationMatchingTest, AnIdentifierNamingTheAppsProgramReachesTheInstalledApp) {
    testing::ApplicationProviderWorld world{
        DesktopBuilder()
            .display(Rect(0, 0, 1440, 900))
            .app("XTerm", "debian-xterm", 701)
            .withApp([](AppDescription& app) {
                app.location = "/usr/share/applications/debian-xterm.app";
                app.info["CFBundleExecutable"] = "xterm";
            })
            .installedApp("Calculator", "org.example.calculator", "/usr/share/applications/org.example.calculator.app")
            .withApp([](AppDescription& app) { app.info["CFBundleExecutable"] = "calculator-program"; })
            .app("Shell", "org.example.shell", 702)
            .frontmost("Shell")};
    auto& provider = *world.provider;
    const struct {
        const char* identifier;
        std::optional<os::ProcessID> running;
    } cases[] = {
        {"xterm", 701}, {"XTerm", 701}, {"debian-xterm", 701}, {"calculator-program", std::nullopt}, {"bash", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto app = provider.runningApplicationMatching(AppIdentity{c.identifier, std::nullopt, "By hand"});
        EXPECT_EQ(app ? std::optional(app->processIdentifier) : std::nullopt, c.running) << c.identifier;
    }
    EXPECT_TRUE(world.run(provider.launchOrActivate(AppIdentity{"calculator-program", std::nullopt, "Calculator"},
                                                    AppOpenActivation::bringsForward)));
    EXPECT_TRUE(world.desktop.pidOfApp("Calculator"));
}

// The provider keeps the list and reads again only the apps the workspace counts as changed: every
// change shows in the next read at once, before any notification of it is delivered, and a list
// someone still holds stays as it was.
TEST_F(RunningApplicationsTest, TheKeptListShowsEveryChangeAtOnceAndAHeldListStaysAsItWas) {
    const auto held = provider.runningApplications();
    const auto before = *held;
    EXPECT_EQ(provider.runningApplications(), held);

    world.desktop.activateApp(601);
    auto apps = provider.runningApplications();
    EXPECT_EQ(names(*apps), (std::vector<std::string>{"Zed", "alpha", "Beta", "Tool", "Tool", "Twin A", "Twin B"}));
    EXPECT_TRUE((*apps)[0].isActive);
    EXPECT_FALSE((*apps)[2].isActive);
    EXPECT_EQ(*held, before);

    world.desktop.hideApp(612);
    EXPECT_TRUE((*provider.runningApplications())[5].isHidden);
    world.desktop.setActivationPolicy(602, ActivationPolicy::accessory);
    EXPECT_EQ(names(*provider.runningApplications()),
              (std::vector<std::string>{"Zed", "Beta", "Tool", "Tool", "Twin A", "Twin B"}));
    // Back in the list, it takes its place by name; equal names keep their launch order, also for
    // an app launched since.
    world.desktop.setActivationPolicy(602, ActivationPolicy::regular);
    world.desktop.terminateApp(611);
    world.desktop.addApp(AppDescription{.name = "Tool", .bundleIdentifier = "org.example.tool2", .pid = 630});
    apps = provider.runningApplications();
    EXPECT_EQ(names(*apps), (std::vector<std::string>{"Zed", "alpha", "Beta", "Tool", "Tool", "Tool", "Twin A"}));
    EXPECT_EQ((*apps)[3].processIdentifier, 621);
    EXPECT_EQ((*apps)[5].processIdentifier, 630);
    EXPECT_EQ(provider.runningApplicationMatching(AppIdentity{"org.example.tool2", std::nullopt, "Tool"})->processIdentifier,
              630);
    EXPECT_FALSE(provider.runningApplicationMatching(AppIdentity{"org.example.twin", std::nullopt, "Twin"})->isActive);
    world.desktop.activateApp(612);
    EXPECT_TRUE(provider.runningApplicationMatching(AppIdentity{"org.example.twin", std::nullopt, "Twin"})->isActive);
    EXPECT_EQ(*held, before);
}

// The kept list after activations, launches and quits, with and without a read between them,
// shows the apps in the order a fresh read of the workspace gives: the active app first, then by
// name, equal names in launch order.
TEST_F(RunningApplicationsTest, TheKeptOrderFollowsActivationsLaunchesAndQuitsAsAFreshReadDoes) {
    struct Step {
        const char* what;
        std::function<void(os::SimulatedDesktop&)> change;
        std::vector<std::string> expected;
    };
    const auto activate = [](os::ProcessID pid) { return [pid](os::SimulatedDesktop& desktop) { desktop.activateApp(pid); }; };
    const std::vector<Step> steps{
        {"activate Zed", activate(601), {"Zed", "alpha", "Beta", "Tool", "Tool", "Twin A", "Twin B"}},
        {"activate both twins in turn",
         [](os::SimulatedDesktop& desktop) {
             desktop.activateApp(611);
             desktop.activateApp(612);
         },
         {"Twin A", "alpha", "Beta", "Tool", "Tool", "Twin B", "Zed"}},
        {"launch and activate Aardvark, quit a Tool",
         [](os::SimulatedDesktop& desktop) {
             desktop.addApp(AppDescription{.name = "Aardvark", .bundleIdentifier = "org.example.aardvark", .pid = 640});
             desktop.activateApp(640);
             desktop.terminateApp(622);
         },
         {"Aardvark", "alpha", "Beta", "Tool", "Twin A", "Twin B", "Zed"}},
        {"launch a tool named in lower case",
         [](os::SimulatedDesktop& desktop) {
             desktop.addApp(AppDescription{.name = "tool", .bundleIdentifier = std::nullopt, .pid = 641});
         },
         {"Aardvark", "alpha", "Beta", "Tool", "tool", "Twin A", "Twin B", "Zed"}},
        {"activate the first Tool", activate(621), {"Tool", "Aardvark", "alpha", "Beta", "tool", "Twin A", "Twin B", "Zed"}},
        {"alpha leaves the list, Zed comes forward",
         [](os::SimulatedDesktop& desktop) {
             desktop.setActivationPolicy(602, ActivationPolicy::accessory);
             desktop.activateApp(601);
         },
         {"Zed", "Aardvark", "Beta", "Tool", "tool", "Twin A", "Twin B"}},
    };
    const auto pids = [](const std::vector<RunningAppSnapshot>& apps) {
        std::vector<os::ProcessID> result;
        for (const auto& app : apps) result.push_back(app.processIdentifier);
        return result;
    };
    // The first read is whole; every step after it is read again app by app.
    EXPECT_EQ(names(*provider.runningApplications()).front(), "Beta");
    for (const auto& step : steps) {
        step.change(world.desktop);
        const auto kept = provider.runningApplications();
        EXPECT_EQ(names(*kept), step.expected) << step.what;
        const auto fresh = LiveApplicationProvider::make(testing::providerServices(world.desktop, world.scanQueue, world.logger));
        EXPECT_EQ(pids(*kept), pids(*fresh->runningApplications())) << step.what;
        EXPECT_EQ(*kept, *fresh->runningApplications()) << step.what;
        EXPECT_TRUE((*kept)[0].isActive) << step.what;
        // A match sees the same apps as the list.
        EXPECT_EQ(provider.runningApplicationMatching(AppIdentity{std::nullopt, std::nullopt, "Tool"})->processIdentifier, 621)
            << step.what;
    }
    EXPECT_TRUE(provider.runningApplicationMatching(AppIdentity{"org.example.twin", std::nullopt, "Twin"}));
    EXPECT_FALSE(provider.runningApplicationMatching(AppIdentity{"org.example.alpha", std::nullopt, "alpha"}));
}

// A workspace of plain records that names each app it changes, as the X11 desktop does when an
// app's name or identity changes under the same process (the simulated desktop never does).
class RecordedWorkspace final : public os::Workspace {
public:
    explicit RecordedWorkspace(std::vector<os::RunningApplication> apps) : apps_(std::move(apps)) {}
    void change(os::RunningApplication record) {
        std::ranges::replace_if(apps_, [&](const auto& app) { return app.processIdentifier == record.processIdentifier; },
                                record);
        changes_.emplace_back(++count_, record.processIdentifier);
    }

    std::vector<os::RunningApplication> runningApplications() override { return apps_; }
    std::optional<os::RunningApplication> frontmostApplication() override {
        const auto found = std::ranges::find_if(apps_, &os::RunningApplication::isActive);
        return found == apps_.end() ? std::nullopt : std::optional(*found);
    }
    std::optional<os::RunningApplication> runningApplication(os::ProcessID pid) override {
        const auto found = std::ranges::find(apps_, pid, &os::RunningApplication::processIdentifier);
        return found == apps_.end() ? std::nullopt : std::optional(*found);
    }
    os::RunningApplicationChanges runningApplicationChangesSince(std::uint64_t count) override {
        os::RunningApplicationChanges changes{count_, std::vector<os::ProcessID>{}};
        for (const auto& [at, pid] : changes_) {
            if (at > count) changes.apps->push_back(pid);
        }
        return changes;
    }
    bool unhide(os::ProcessID) override { return false; }
    void yieldActivation(os::ProcessID) override {}
    bool activateFromCurrentApplication(os::ProcessID, os::ActivationOptions) override { return false; }
    bool activate(os::ProcessID, os::ActivationOptions) override { return false; }
    std::optional<std::filesystem::path> urlForApplication(std::string_view) override { return std::nullopt; }
    std::optional<os::FileManagerApplication> fileManager() override { return std::nullopt; }
    std::string iconForFile(const std::filesystem::path&) override { return {}; }
    void openApplication(const std::filesystem::path&, const os::OpenConfiguration&, os::OpenApplicationCompletion) override {}
    void openURLs(const std::vector<std::string>&, const std::filesystem::path&, const os::OpenConfiguration&,
                  os::OpenCompletion) override {}
    bool openURL(std::string_view) override { return false; }
    Subscription observe(os::WorkspaceNotificationName, std::function<void(const os::WorkspaceNotification&)>) override {
        return {};
    }

private:
    std::vector<os::RunningApplication> apps_;
    std::uint64_t count_ = 1;
    std::vector<std::pair<std::uint64_t, os::ProcessID>> changes_;
};

// An app read again keeps what its name and identity decide only while they stay: renamed, it
// takes its new place by name; given another identifier or location, it is matched by the new one.
TEST(RunningAppsCacheTest, AnAppReadAgainUnderAnotherNameOrIdentityIsPlacedAndMatchedAnew) {
    const auto app = [](os::ProcessID pid, std::string name, std::string bundle) {
        os::RunningApplication record;
        record.processIdentifier = pid;
        record.localizedName = std::move(name);
        record.bundleIdentifier = std::move(bundle);
        return record;
    };
    RecordedWorkspace workspace({app(701, "Alpha", "org.example.alpha"), app(702, "Beta", "org.example.beta"),
                                 app(703, "Gamma", "org.example.gamma")});
    RunningAppsCache cache(workspace);
    EXPECT_EQ(names(*cache.apps()), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

    workspace.change(app(701, "Zeta", "org.example.alpha"));
    EXPECT_EQ(names(*cache.apps()), (std::vector<std::string>{"Beta", "Gamma", "Zeta"}));

    auto moved = app(702, "Beta", "org.example.beta");
    moved.bundleURL = "/opt/beta.app";
    workspace.change(moved);
    workspace.change(app(703, "Gamma", "org.example.delta"));
    EXPECT_EQ(names(*cache.apps()), (std::vector<std::string>{"Beta", "Gamma", "Zeta"}));
    EXPECT_FALSE(cache.matching(AppIdentity{"org.example.gamma", std::nullopt, "Gamma"}));
    EXPECT_EQ(cache.matching(AppIdentity{"org.example.delta", std::nullopt, "Gamma"})->processIdentifier, 703);
    AppIdentity byLocation;
    byLocation.bundleURL = FileURL::fromPath("/opt/beta.app", true);
    EXPECT_EQ(cache.matching(byLocation)->processIdentifier, 702);

    auto active = app(703, "Gamma", "org.example.delta");
    active.isActive = true;
    workspace.change(active);
    EXPECT_EQ(names(*cache.apps()), (std::vector<std::string>{"Gamma", "Beta", "Zeta"}));
    EXPECT_EQ(cache.matching(AppIdentity{"org.example.delta", std::nullopt, "Gamma"})->processIdentifier, 703);
}

// An app read again under the same name and identity keeps its entry: every reader still sees
// what its new record says, its flags and its icon alike.
TEST(RunningAppsCacheTest, AnAppReadAgainUnderTheSameNameShowsItsNewFlagsAndIcon) {
    const auto app = [](os::ProcessID pid, std::string name) {
        os::RunningApplication record;
        record.processIdentifier = pid;
        record.localizedName = std::move(name);
        record.bundleIdentifier = "org.example." + *record.localizedName;
        record.bundleURL = "/opt/" + *record.localizedName + ".app";
        record.icon = "icon:" + *record.localizedName;
        return record;
    };
    struct Case {
        const char* change;
        std::function<void(os::RunningApplication&)> apply;
    };
    const std::vector<Case> cases{
        {"active", [](os::RunningApplication& record) { record.isActive = true; }},
        {"hidden", [](os::RunningApplication& record) { record.isHidden = true; }},
        {"another icon", [](os::RunningApplication& record) { record.icon = "icon:renewed"; }},
        {"no icon", [](os::RunningApplication& record) { record.icon.reset(); }},
        {"active with another icon",
         [](os::RunningApplication& record) {
             record.isActive = true;
             record.icon = "icon:renewed";
         }},
    };
    for (const auto& c : cases) {
        RecordedWorkspace workspace({app(801, "alpha"), app(802, "beta")});
        RunningAppsCache cache(workspace);
        ASSERT_EQ(cache.apps()->size(), 2u) << c.change;
        auto changed = app(802, "beta");
        c.apply(changed);
        workspace.change(changed);
        const auto expected = *LiveApplicationProvider::runningAppSnapshot(changed);

        const auto matched = cache.matching(AppIdentity{"org.example.beta", std::nullopt, "beta"});
        ASSERT_TRUE(matched) << c.change;
        EXPECT_EQ(*matched, expected) << c.change;
        const auto listed = cache.apps();
        const auto found = std::ranges::find(*listed, 802, &RunningAppSnapshot::processIdentifier);
        ASSERT_NE(found, listed->end()) << c.change;
        EXPECT_EQ(*found, expected) << c.change;
        const auto first = cache.firstActive();
        if (changed.isActive) {
            ASSERT_TRUE(first) << c.change;
            EXPECT_EQ(*first, expected) << c.change;
        } else {
            EXPECT_FALSE(first) << c.change;
        }
    }
}

TEST(AppIconTests, IconsAreCachedByIdentityAndThePlaceholderIsNot) {
    testing::ApplicationProviderWorld world{
        DesktopBuilder()
            .display(Rect(0, 0, 1440, 900))
            .installedApp("Calendar", "org.example.calendar", "/Applications/Calendar.app")
            .withApp([](AppDescription& app) { app.icon = "icon:calendar"; })};
    auto& provider = *world.provider;
    const AppIdentity byLocation{std::nullopt, FileURL::fromPath("/Applications/Calendar.app", true), "Calendar"};
    const AppIdentity movedButKnown{"org.example.calendar", FileURL::fromPath("/Old/Calendar.app", true), "Calendar"};
    const AppIdentity unknown{"org.example.notes", std::nullopt, "Notes"};

    EXPECT_FALSE(provider.cachedAppIcon(byLocation));
    EXPECT_EQ(provider.appIcon(byLocation), "icon:calendar");
    EXPECT_EQ(provider.cachedAppIcon(byLocation), "icon:calendar");
    // A stored location that is gone falls back to the bundle identifier.
    EXPECT_EQ(provider.appIcon(movedButKnown), "icon:calendar");

    EXPECT_EQ(provider.appIcon(unknown), placeholderAppIcon);
    EXPECT_FALSE(provider.cachedAppIcon(unknown));
    // Once the app is installed, the next request finds its icon.
    auto notes = AppDescription{.name = "Notes", .bundleIdentifier = "org.example.notes",
                                .location = "/Applications/Notes.app", .icon = "icon:notes"};
    notes.running = false;
    world.desktop.addApp(notes);
    EXPECT_EQ(provider.appIcon(unknown), "icon:notes");
    EXPECT_EQ(provider.cachedAppIcon(unknown), "icon:notes");
}

}  // namespace
}  // namespace torvane::running_applications_tests

/*
 * Feeds the detector fixed lists of running and installed apps and checks which known tools it
 * finds, in what order and on what evidence. The snapshots reach it through an ApplicationProvider
 * when refresh is called, and the result is kept until the next refresh. Observers hear of a
 * refresh only if it changed that result. The table of known tools has a test of its own, because
 * its order is also the order of the results.
 */
#include <gtest/gtest.h>

#include "Platform/Hotkeys/ExternalShortcutToolDetector.hpp"

namespace torvane::external_shortcut_tool_detector_tests {
namespace {

// An inert provider that lists the given apps.
struct FixedApplications {
    // The running list is shared with the provider, which copies its current content at each call,
    // so a test can change it between two refreshes. The installed list is moved in and stays
    // fixed. The provider's initialiser reads running, so that member has to be declared before
    // it.
    FixedApplications(std::vector<RunningAppSnapshot> runningApps, std::vector<InstalledAppSnapshot> installedApps)
        : running(std::make_shared<std::vector<RunningAppSnapshot>>(std::move(runningApps))),
          provider([&] {
              // Starts from the inert table, so that only the two lists replaced below return
              // anything of the test's own.
              auto table = ApplicationProviderDependency::inert();
              table.runningApplications = [apps = running] { return std::make_shared<const std::vector<RunningAppSnapshot>>(*apps); };
              table.installedApplications = [apps = std::move(installedApps)] { return apps; };
              return table;
          }()) {}

    std::shared_ptr<std::vector<RunningAppSnapshot>> running;
    ApplicationProvider provider;
};

// Without a bundle identifier the app can be recognised by its name alone.
RunningAppSnapshot running(std::string name, std::optional<std::string> bundleIdentifier = std::nullopt) {
    RunningAppSnapshot app;
    app.localizedName = std::move(name);
    app.bundleIdentifier = std::move(bundleIdentifier);
    return app;
}
InstalledAppSnapshot installed(std::string name, std::optional<std::string> bundleIdentifier = std::nullopt) {
    InstalledAppSnapshot app;
    app.localizedName = std::move(name);
    app.bundleIdentifier = std::move(bundleIdentifier);
    return app;
}

// What a case compares for each tool. The evidence is compared in order, with "running" before
// "installed".
struct Found {
    ExternalShortcutToolID id;
    std::vector<std::string> evidence;
    bool operator==(const Found&) const = default;
};

// Reduces the detected tools to Found values and checks on the way that both flags agree with the
// evidence, so each case in the table covers that too.
std::vector<Found> found(const ExternalShortcutToolDetector& detector) {
    std::vector<Found> result;
    for (const auto& tool : detector.detectedTools()) {
        EXPECT_EQ(tool.isRunning, std::ranges::find(tool.evidence, "running") != tool.evidence.end());
        EXPECT_EQ(tool.isInstalled, std::ranges::find(tool.evidence, "installed") != tool.evidence.end());
        result.push_back({tool.id(), tool.evidence});
    }
    return result;
}

TEST(ExternalShortcutToolDetectorTests, FindsToolsByBundleIdentifierOrNameInTableOrder) {
    using enum ExternalShortcutToolID;
    struct Case {
        const char* name;
        std::vector<RunningAppSnapshot> running;
        std::vector<InstalledAppSnapshot> installed;
        std::vector<Found> found;
    };
    // Names may carry more text and differ in case: "raycast beta" counts as Raycast. Bundle
    // identifiers must match as a whole: "com.raycast.macos.beta" is not "com.raycast.macos", and
    // the name "Launcher" gives no other hint. The app called "K" can be found only by its
    // identifier.
    const Case cases[] = {
        {"nothing there", {running("Editor", "org.example.editor")}, {installed("Editor", "org.example.editor")}, {}},
        {"Karabiner running and installed, by bundle identifier",
         {running("Karabiner", "org.pqrs.Karabiner-Elements.Settings")},
         {installed("K", "org.pqrs.Karabiner-Elements")},
         {{karabinerElements, {"running", "installed"}}}},
        {"by name when the bundle identifier is absent or unknown, ignoring case",
         {running("raycast beta", "com.example.other")},
         {installed("KARABINER-ELEMENTS SETTINGS")},
         {{raycast, {"running"}}, {karabinerElements, {"installed"}}}},
        {"Hyperkey only by name; table order whatever the app order",
         {running("Hyperkey"), running("Raycast", "com.raycast.macos")},
         {installed("Hyperkey", "com.example.hyperkey")},
         {{raycast, {"running"}}, {hyperkey, {"running", "installed"}}}},
        {"a bundle identifier of another tool does not count", {running("Launcher", "com.raycast.macos.beta")}, {}, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FixedApplications apps(testCase.running, testCase.installed);
        ExternalShortcutToolDetector detector(apps.provider);
        EXPECT_TRUE(detector.detectedTools().empty()) << "nothing until the first refresh";
        detector.refresh();
        EXPECT_EQ(found(detector), testCase.found);
    }
}

TEST(ExternalShortcutToolDetectorTests, AnEqualResultNotifiesNobody) {
    FixedApplications apps({running("Raycast", "com.raycast.macos")}, {});
    ExternalShortcutToolDetector detector(apps.provider);
    int notifications = 0;
    const auto observation = detector.observeDetectedTools([&](const auto&) { ++notifications; });
    detector.refresh();
    // The same apps give an equal result, so the count stays at 1.
    detector.refresh();
    EXPECT_EQ(notifications, 1);
    // Empties the list the provider shares, so the next refresh finds Raycast gone and notifies a
    // second time.
    apps.running->clear();
    detector.refresh();
    EXPECT_EQ(notifications, 2);
    EXPECT_TRUE(detector.detectedTools().empty());
}

TEST(ExternalShortcutToolDetectorTests, TheKnownToolsAndTheirRawValues) {
    const auto tools = knownExternalShortcutTools();
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0].displayName, "Raycast");
    EXPECT_EQ(tools[0].suggestedModifiers, std::nullopt);
    EXPECT_EQ(tools[1].displayName, "Karabiner-Elements");
    EXPECT_EQ(tools[2].displayName, "Hyperkey");
    // With no identifiers in the table, this tool can be matched only by name.
    EXPECT_TRUE(tools[2].bundleIdentifiers.empty());
    const ShortcutModifierSet all{.command = true, .control = true, .option = true, .shift = true};
    EXPECT_EQ(tools[1].suggestedModifiers, all);
    EXPECT_EQ(tools[2].suggestedModifiers, all);
    // Each id has to survive the way to its raw value and back.
    for (const auto& tool : tools) EXPECT_EQ(externalShortcutToolIDFromRawValue(rawValue(tool.id)), tool.id);
    EXPECT_EQ(rawValue(ExternalShortcutToolID::karabinerElements), "karabinerElements");
    // The display name is not a raw value, so it gives no tool.
    EXPECT_EQ(externalShortcutToolIDFromRawValue("Raycast"), std::nullopt);
}

}  // namespace
}  // namespace torvane::external_shortcut_tool_detector_tests

/*
 * Checks how installed apps are found, named, told apart and sorted, and how the scan behaves when
 * it runs off the main thread. The first tests lay out bundles on a simulated desktop, scan them
 * synchronously through the live provider and compare names and ids. Naming is also tested alone,
 * by building snapshots straight from a location and bundle info. The last tests run the
 * asynchronous scan: one on a real worker thread held by a gate, the other on a hand-run queue
 * whose awaiting task is cancelled.
 */
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/SerialQueue.hpp"
#include "Platform/Applications/ApplicationTestSupport.hpp"
#include "Platform/Applications/InstalledApplicationScanner.hpp"

namespace torvane::installed_application_scanner_tests {
namespace {

using os::AppDescription;
using os::DesktopBuilder;
using os::DesktopDescription;

// (name, id) of each app, in the scan's order.
std::vector<std::pair<std::string, std::string>> listed(const std::vector<InstalledAppSnapshot>& apps) {
    // The id shows which identity the scan chose: "bundle:" for an identifier, "url:" for a
    // location and "name:" for an app known by name alone.
    std::vector<std::pair<std::string, std::string>> result;
    for (const auto& app : apps) result.emplace_back(app.localizedName, app.id());
    return result;
}

// Acts on the app added last, as withApp does, so it must be called before another app is added.
// It returns the same builder, which lets the chain go on.
DesktopBuilder& withoutIdentifier(DesktopBuilder& builder) {
    return builder.withApp([](AppDescription& app) { app.bundleIdentifier.reset(); });
}

// A tree of installed apps with nested apps, copies, unreadable bundles and hidden items.
DesktopBuilder fixtureTree() {
    // A named builder is needed because withoutIdentifier takes a reference to it and the chain is
    // interrupted twice below.
    DesktopBuilder builder;
    builder.display(Rect(0, 0, 1440, 900))
        .installedApp("Mail", "org.example.mail", "/Applications/Mail.app")
        .withApp([](AppDescription& app) { app.displayName = "  Post \n"; })
        .installedApp("Tool", "org.example.tool", "/Applications/Utilities/Tool.app")
        .installedApp("Suite", "org.example.suite", "/Applications/Suite.app")
        .installedApp("Helper", "org.example.helper", "/Applications/Suite.app/Contents/Applications/Helper.app")
        .installedApp("Deep", "org.example.deep", "/Applications/Suite.app/Contents/Applications/More/Deep.app")
        // Only bundles under "/Applications" are searched for the apps they carry.
        .installedApp("Other", "org.example.other", "/Users/simulated/Applications/Other.app")
        .installedApp("Inner", "org.example.inner", "/Users/simulated/Applications/Other.app/Contents/Applications/Inner.app")
        // Two copies of one app, under different file names.
        .installedApp("Editor", "org.example.editor", "/Applications/Editor.app")
        .installedApp("Editor", "org.example.editor", "/Users/simulated/Applications/Editor Beta.app")
        // Two copies under the same file name: told apart by their locations.
        .installedApp("Twin", "org.example.twin", "/System/Applications/Twin.app")
        .installedApp("Twin", "org.example.twin", "/Applications/Copies/Twin.app")
        // Apps without a bundle identifier that share a name collapse to the one found last.
        .installedApp("Notes", "", "/Applications/A/Notes.app");
    // Clears the identifier of the "Notes" under A, the last app of the chain above, and only then
    // adds the one under B, whose identifier the next statement clears.
    withoutIdentifier(builder).installedApp("Notes", "", "/Applications/B/Notes.app");
    withoutIdentifier(builder)
        .withApp([](AppDescription& app) { app.bundleName = "Notes"; })
        .installedApp("zebra", "org.example.zebra", "/Applications/zebra.app")
        .withApp([](AppDescription& app) {
            // Blank names and a name that is no text fall back to the file name.
            app.displayName = "   ";
            // The number 7 stands where text is expected, and the display name is blank, so the
            // app is listed as "zebra" after its file.
            app.info = {{"CFBundleName", 7}};
        })
        .installedApp("Shout", "org.example.shout", "/Applications/Shout.APP")
        .installedApp("Hidden", "org.example.hidden", "/Applications/.Hidden.app")
        // The file manager lives outside the application folders.
        .installedApp("Finder", "com.apple.finder", "/System/Library/CoreServices/Finder.app")
        .with([](DesktopDescription& description) {
            // A folder named like a bundle that holds none, and the shared folder named twice.
            description.folders = {"/Applications/Broken.app", "/Applications/Empty"};
            // "/Applications" appears with and without a trailing slash, and its apps must still
            // be listed once. The "Twin" under "/System/Applications" is found although that
            // folder is not named here.
            description.applicationDirectories = {"/Users/simulated/Applications", "/Applications",
                                                  "/Applications/", "/Library/Applications"};
        });
    return builder;
}

TEST(InstalledApplicationScannerTests, ScansTheFolderTreeSortedAndWithoutRepeats) {
    testing::ApplicationProviderWorld world{fixtureTree()};
    const auto apps = world.provider->installedApplications();
    // Copies that share an identifier get "url:" ids so that both can stay in the list, as do
    // Helper and Deep, which lie inside another bundle. Inner, Hidden, Broken and Empty are
    // absent. The two Twins have equal names and come in the order of their locations.
    EXPECT_EQ(listed(apps), (std::vector<std::pair<std::string, std::string>>{
                                {"Deep", "url:/Applications/Suite.app/Contents/Applications/More/Deep.app"},
                                {"Editor", "url:/Applications/Editor.app"},
                                {"Editor Beta", "url:/Users/simulated/Applications/Editor Beta.app"},
                                {"Finder", "bundle:com.apple.finder"},
                                {"Helper", "url:/Applications/Suite.app/Contents/Applications/Helper.app"},
                                {"Notes", "name:Notes"},
                                {"Other", "bundle:org.example.other"},
                                {"Post", "bundle:org.example.mail"},
                                {"Shout", "bundle:org.example.shout"},
                                {"Suite", "bundle:org.example.suite"},
                                {"Tool", "bundle:org.example.tool"},
                                {"Twin", "url:/Applications/Copies/Twin.app"},
                                {"Twin", "url:/System/Applications/Twin.app"},
                                {"zebra", "bundle:org.example.zebra"},
                            }));
    // The surviving "Notes" is the one found last, and locations are kept as found.
    const auto notes = std::ranges::find(apps, std::string("Notes"), &InstalledAppSnapshot::localizedName);
    EXPECT_EQ(notes->bundleURL, FileURL::fromPath("/Applications/B/Notes.app", true));
    // Without an identifier the name is the whole identity, which is why the two "Notes" could not
    // both survive.
    EXPECT_FALSE(notes->bundleIdentifier);
}

TEST(InstalledApplicationScannerTests, AddsTheFileManagerOnlyWhenTheFoldersLackIt) {
    testing::ApplicationProviderWorld world{
        DesktopBuilder()
            .display(Rect(0, 0, 1440, 900))
            .installedApp("Finder", "com.apple.finder", "/Applications/Finder.app")
            .installedApp("Finder", "com.apple.finder", "/System/Library/CoreServices/Finder.app")};
    // The id is "bundle:" and not "url:", so the second Finder was not treated as another copy of
    // the same app.
    EXPECT_EQ(listed(world.provider->installedApplications()),
              (std::vector<std::pair<std::string, std::string>>{{"Finder", "bundle:com.apple.finder"}}));

    testing::ApplicationProviderWorld empty{DesktopBuilder().display(Rect(0, 0, 1440, 900))};
    // With no file manager installed, the scan adds no entry for it.
    EXPECT_TRUE(empty.provider->installedApplications().empty());
}

// The file manager is the one the desktop names, wherever it is installed; one app's identifier
// means nothing on a desktop that names another.
TEST(InstalledApplicationScannerTests, TheFileManagerIsTheOneTheDesktopNames) {
    testing::ApplicationProviderWorld world{
        DesktopBuilder()
            .display(Rect(0, 0, 1440, 900))
            .installedApp("Finder", "com.apple.finder", "/System/Library/CoreServices/Finder.app")
            .installedApp("Files", "org.example.Files", "/opt/Files.app")};
    // Files lies in "/opt", outside the searched folders, and is listed only because the desktop
    // names it. Finder, no longer named, drops out although it is still installed.
    world.desktop.workspace().setFileManager(os::FileManagerApplication{"org.example.Files", "Files"});
    EXPECT_EQ(listed(world.provider->installedApplications()),
              (std::vector<std::pair<std::string, std::string>>{{"Files", "bundle:org.example.Files"}}));
    EXPECT_EQ(world.provider->fileManagerIdentity(), (AppIdentity{"org.example.Files", std::nullopt, "Files"}));
    // With no file manager named, neither app is reachable through the folders, so the list is
    // empty and there is no identity to report.
    world.desktop.workspace().setFileManager(std::nullopt);
    EXPECT_TRUE(world.provider->installedApplications().empty());
    EXPECT_FALSE(world.provider->fileManagerIdentity());
}

TEST(InstalledApplicationScannerTests, SnapshotsTakeTheFirstNonBlankName) {
    struct Case {
        nlohmann::json info;
        std::string location;
        std::string expected;
    };
    // Each case follows the order display name, bundle name, file name. " Shown " is trimmed to
    // "Shown"; the number 3 is no text, so "/A/File.app/" gives "File", without slash or
    // extension. In the last case the bundle name is blank and the file name is a single space,
    // which is kept as it is because nothing is left to fall back to.
    const Case cases[] = {
        {{{"CFBundleDisplayName", " Shown "}, {"CFBundleName", "Bundle"}}, "/A/File.app", "Shown"},
        {{{"CFBundleDisplayName", ""}, {"CFBundleName", "\tBundle"}}, "/A/File.app", "Bundle"},
        {{{"CFBundleDisplayName", 3}}, "/A/File.app/", "File"},
        {{{"CFBundleName", " "}}, "/A/ .app", " "},
    };
    for (const auto& c : cases) {
        const auto app = installedAppSnapshot(c.location, os::BundleInfo{"org.example.file", c.info});
        EXPECT_EQ(app.localizedName, c.expected) << c.info.dump();
        EXPECT_EQ(app.bundleURL, FileURL::fromPath(c.location, true));
        // A location that is not nested in another bundle leaves the identifier as the identity;
        // only the scan as a whole can see that copies exist.
        EXPECT_FALSE(app.usesBundleURLForIdentity);
    }
    // The location alone decides this: the app lies in another bundle's "Contents/Applications",
    // and no bundle info is given.
    EXPECT_TRUE(installedAppSnapshot("/Other/Suite.app/Contents/Applications/Helper.app", {}).usesBundleURLForIdentity);
}

// Waits, on the scan's thread, for the test to open the gate.
class GatedBundleReader final : public os::BundleReader {
public:
    // Keeps only a reference to the inner reader, which must therefore outlive this one. The
    // future is shared because its wait can be repeated, once for each bundle read.
    GatedBundleReader(const os::BundleReader& inner, std::shared_future<void> gate) : inner_(inner), gate_(gate) {}
    std::optional<os::BundleInfo> readBundle(const std::filesystem::path& location) const override {
        gate_.wait();
        // Recorded after the gate opens, for the test to compare with its own thread.
        readOn = std::this_thread::get_id();
        return inner_.readBundle(location);
    }
    // Mutable because readBundle is const. It is a plain field written on the worker, so the test
    // reads it only after the queue has been drained.
    mutable std::thread::id readOn;

private:
    const os::BundleReader& inner_;
    std::shared_future<void> gate_;
};

TEST(InstalledApplicationScannerTests, TheAsynchronousScanLeavesTheMainThreadFree) {
    os::SimulatedWorld world{DesktopBuilder().display(Rect(0, 0, 1440, 900)).installedApp(
        "Mail", "org.example.mail", "/Applications/Mail.app")};
    std::promise<void> open;
    GatedBundleReader reader(world.desktop.bundleReader(), open.get_future().share());
    // A queue with a worker of its own, unlike the hand-run queue of the other tests, so that
    // blocking the reader does not block the test.
    SerialQueue scans("test.installed-applications");
    auto provider = LiveApplicationProvider::make(testing::providerServices(world.desktop, scans, Logger(), &reader));
    const TaskContext context{world.executor, world.clock};
    auto scan = spawn(context, provider->installedApplicationsAsync());
    // The scan is held on its worker, and the main executor still runs other work.
    bool otherWorkRan = false;
    world.executor.post([&] { otherWorkRan = true; });
    world.runUntilIdle();
    EXPECT_TRUE(otherWorkRan);
    // This cannot depend on timing, since the scan is unable to finish while the gate is closed.
    EXPECT_FALSE(scan.isDone());

    // The checks before this point are EXPECTs, so a failure still reaches this line. Leaving the
    // test early would strand the worker at the closed gate.
    open.set_value();
    // Draining waits for the worker to finish the scan; the executor must then run once more to
    // resume the awaiting task with the result.
    scans.drain();
    world.runUntilIdle();
    ASSERT_TRUE(scan.isDone());
    EXPECT_EQ(scan.result().size(), 1U);
    EXPECT_NE(reader.readOn, std::this_thread::get_id());
}

TEST(InstalledApplicationScannerTests, CancellingTheAwaitingTaskLetsAStartedScanFinishUnused) {
    testing::ApplicationProviderWorld world{
        DesktopBuilder().display(Rect(0, 0, 1440, 900)).installedApp("Mail", "org.example.mail", "/Applications/Mail.app")};
    auto scan = spawn(world.context, world.provider->installedApplicationsAsync());
    world.world.runUntilIdle();
    ASSERT_EQ(world.scanQueue.pendingCount(), 1U);
    scan.cancel();
    world.world.runUntilIdle();
    // The task ends while its scan is still queued, so cancelling does not wait for the scan.
    EXPECT_TRUE(scan.isDone());
    EXPECT_THROW(scan.result(), CancellationError);
    // The scan itself still runs; its result goes nowhere.
    EXPECT_EQ(world.scanQueue.runAll(), 1U);
    // Lets anything the late scan has posted run, to show that a result without a receiver does no
    // harm.
    world.world.runUntilIdle();
}

}  // namespace
}  // namespace torvane::installed_application_scanner_tests

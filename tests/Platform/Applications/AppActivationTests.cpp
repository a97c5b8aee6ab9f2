/*
 * Checks the order in which activating an app tries its three paths, what each refusal leads to,
 * and what is logged. The simulated desktop journals each request or refusal, and the tests
 * compare that record, the return value and the log messages. The process-manager step follows the
 * cooperative request even when that one succeeded, whereas the plain request is made only when
 * neither of them did.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Applications/ApplicationTestSupport.hpp"

namespace torvane::app_activation_tests {
namespace {

using os::ActivationPath;
using os::DesktopEventKind;

constexpr os::ProcessID editor = 501;
constexpr os::ProcessID viewer = 502;

// Viewer starts in front, so a successful activation of Editor shows as a change of the frontmost
// app.
os::DesktopBuilder twoApps() {
    return os::DesktopBuilder()
        .display(Rect(0, 0, 1440, 900))
        .app("Editor", "org.example.editor", editor)
        .window("Draft", Rect(100, 100, 800, 600))
        .app("Viewer", "org.example.viewer", viewer)
        .window("Photo", Rect(200, 150, 800, 600))
        .frontmost("Viewer");
}

// The activation requests the desktop saw, as "requested cooperative allWindows=true" and the like.
std::vector<std::string> activationRequests(const os::SimulatedDesktop& desktop) {
    // Requests and refusals go into one list in journal order, so a comparison also checks which
    // path was tried first. Other events, such as unhiding, are left out.
    std::vector<std::string> result;
    for (const auto& event : desktop.journal()) {
        if (event.kind == DesktopEventKind::activationRequested) result.push_back("requested " + event.detail);
        if (event.kind == DesktopEventKind::activationRefused) result.push_back("refused " + event.detail);
    }
    return result;
}

// One row of the table: the paths the desktop will refuse, then the result, the requests in order
// and the log messages that must follow.
struct ActivationCase {
    const char* name;
    bool allWindows = true;
    std::vector<ActivationPath> refused;
    // A process-manager symbol that is missing, if any.
    std::optional<std::string_view> missingSymbol;
    bool expected = true;
    std::vector<std::string> requests;
    std::vector<std::string> logs;
};

TEST(AppActivationTests, TriesCooperativeThenProcessManagerThenPlainActivation) {
    // The number at the end is the status that the simulated process manager gives for a refusal.
    const std::string processManagerFailure = "Process-manager activation failed for Editor: -50";
    // The options value follows the flag: 2 for all windows, 3 for the front window only. A
    // process-manager refusal is logged even if activation succeeds by another path, while a
    // missing symbol skips that step without a message. The general failure message appears only
    // when the whole activation returns false.
    const ActivationCase cases[] = {
        {"all windows", true, {}, std::nullopt, true,
         {"requested cooperative allWindows=true", "requested processManager options=2"}, {}},
        {"front window only", false, {}, std::nullopt, true,
         {"requested cooperative allWindows=false", "requested processManager options=3"}, {}},
        {"process manager rescues a refused cooperative request", true, {ActivationPath::cooperative}, std::nullopt,
         true, {"refused cooperative allWindows=true", "requested processManager options=2"}, {}},
        {"a failed process manager is logged but the result stands", true, {ActivationPath::processManager},
         std::nullopt, true, {"requested cooperative allWindows=true", "refused processManager options=2"},
         {processManagerFailure}},
        {"plain request as the last resort", false, {ActivationPath::cooperative, ActivationPath::processManager},
         std::nullopt, true,
         {"refused cooperative allWindows=false", "refused processManager options=3", "requested plain allWindows=false"},
         {processManagerFailure}},
        {"every request refused", true,
         {ActivationPath::cooperative, ActivationPath::processManager, ActivationPath::plain}, std::nullopt, false,
         {"refused cooperative allWindows=true", "refused processManager options=2", "refused plain allWindows=true"},
         {processManagerFailure, "Activation request failed for Editor"}},
        {"missing front-process symbol", true, {ActivationPath::cooperative},
         os::PrivateSymbolName::setFrontProcessWithOptions, true,
         {"refused cooperative allWindows=true", "requested plain allWindows=true"}, {}},
        {"missing process lookup", true, {ActivationPath::cooperative, ActivationPath::plain},
         os::PrivateSymbolName::getProcessForPID, false,
         {"refused cooperative allWindows=true", "refused plain allWindows=true"},
         {"Activation request failed for Editor"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own world, since refusals, removed symbols and log entries would
        // otherwise carry over to the next one.
        testing::ApplicationProviderWorld world{twoApps()};
        for (const auto path : c.refused) world.desktop.workspace().refuseActivation(editor, path);
        if (c.missingSymbol) world.desktop.privateSymbols().removeSymbol(*c.missingSymbol);
        // The snapshot is taken before the journal is cleared, so whatever the lookup may record
        // is not counted as part of the activation.
        const auto snapshot = *world.provider->runningApplicationForPID(editor);
        // Editor is hidden first, so that the unhiding counted below has something to undo.
        world.desktop.hideApp(editor);
        world.desktop.clearJournal();

        EXPECT_EQ(world.provider->activate(snapshot, c.allWindows), c.expected);
        EXPECT_EQ(activationRequests(world.desktop), c.requests);
        EXPECT_EQ(world.messages(), c.logs);
        // The app is always unhidden and handed activation first.
        EXPECT_EQ(world.desktop.journal(DesktopEventKind::unhidden).size(), 1U);
        EXPECT_EQ(world.desktop.journal(DesktopEventKind::yieldedActivation).size(), 1U);
        // Both sides are compared as truth values: Editor must be in front when activation reports
        // success, and must not be in front when it reports failure.
        EXPECT_EQ(world.desktop.frontmostApp() == editor, c.expected);
        for (const auto& entry : world.entries()) EXPECT_EQ(entry.level, LogLevel::error);
    }
}

// Without the image the process-manager step cannot run, so activation has to go from the refused
// cooperative request straight to the plain one.
TEST(AppActivationTests, WithoutTheSystemImageActivationStillWorksThroughTheWorkspace) {
    testing::ApplicationProviderWorld world{twoApps()};
    // The provider inside the world was already built at this point, which is why the test makes a
    // second one below and activates through that.
    world.desktop.privateSymbols().removeImage(os::PrivateImagePath::applicationServices);
    world.desktop.workspace().refuseActivation(editor, ActivationPath::cooperative);
    // The image is gone before the provider opens it.
    auto provider = LiveApplicationProvider::make(testing::providerServices(world.desktop, world.scanQueue, world.logger));
    world.desktop.clearJournal();
    EXPECT_TRUE(provider->activate(*provider->runningApplicationForPID(editor), true));
    EXPECT_EQ(activationRequests(world.desktop),
              (std::vector<std::string>{"refused cooperative allWindows=true", "requested plain allWindows=true"}));
    // As with a single missing symbol, the absence of the whole image is not logged.
    EXPECT_TRUE(world.messages().empty());
}

TEST(AppActivationTests, AnExitedAppIsReportedOnceAndNothingIsRequested) {
    testing::ApplicationProviderWorld world{twoApps()};
    // The snapshot has to be taken while Editor still runs. It then outlives the app, which is the
    // situation under test.
    const auto snapshot = *world.provider->runningApplicationForPID(editor);
    world.desktop.terminateApp(editor);
    world.desktop.clearJournal();
    EXPECT_FALSE(world.provider->activate(snapshot, true));
    EXPECT_EQ(world.messages(), (std::vector<std::string>{"Could not find running app for Editor"}));
    // The journal is empty as a whole, so the app is not unhidden or handed activation either.
    EXPECT_TRUE(world.desktop.journal().empty());
}

// The two messages take the name from different places: the process-manager line from the running
// app, which has none, and the final line from the snapshot.
TEST(AppActivationTests, AnAppWithoutANameIsUnknownOnlyToTheProcessManagerLine) {
    testing::ApplicationProviderWorld world{
        twoApps().withApp([](os::AppDescription& app) { app.name.reset(); }).frontmost("502")};
    // All three paths must fail, since the final message is not logged if one of them succeeds.
    for (const auto path : {ActivationPath::cooperative, ActivationPath::processManager, ActivationPath::plain}) {
        world.desktop.workspace().refuseActivation(viewer, path);
    }
    // The snapshot is filled in by hand to give it a name that the running app does not have.
    RunningAppSnapshot snapshot;
    snapshot.localizedName = "Known As";
    snapshot.processIdentifier = viewer;
    EXPECT_FALSE(world.provider->activate(snapshot, false));
    EXPECT_EQ(world.messages(), (std::vector<std::string>{"Process-manager activation failed for Unknown: -50",
                                                          "Activation request failed for Known As"}));
}

}  // namespace
}  // namespace torvane::app_activation_tests

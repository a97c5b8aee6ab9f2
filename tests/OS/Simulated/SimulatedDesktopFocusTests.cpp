/*
 * Checks how the simulated desktop moves focus between apps, windows and Spaces. The tests act
 * through the workspace, through functions looked up in simulated private images, or on the
 * desktop itself, and then compare the resulting state, the journal and the notifications. State
 * and journal change during the call, while workspace notifications arrive once the world is run,
 * so the place of runUntilIdle matters in these tests. The fixture collects activation and Space
 * notifications from its construction on and starts each test with an empty journal.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/BoundedRecords.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "SimulatedDesktopTestSupport.hpp"

namespace torvane::os::simulated_desktop_focus_tests {
namespace {

using testing::editor;
using testing::makeKeyRecord;
using testing::privateFunction;
using testing::viewer;

// Extends the shared two-display layout. A window goes to the app named last, so Album has to come
// before the call to app: it joins the viewer, while Far belongs to Remote. The last argument is
// the Space, which puts Far on Space 2, hidden at the start, so that activating Remote needs a
// Space switch.
DesktopBuilder twoDisplays() {
    return testing::twoDisplays({}, [](DesktopBuilder& builder) {
        builder.window("Album", Rect(1650, 150, 900, 700), 3)
            .app("Remote", "org.example.remote", 503)
            .window("Far", Rect(120, 120, 600, 400), 2);
    });
}

class SimulatedDesktopFocusTest : public testing::TwoDisplayDesktopTest {
protected:
    // The base class builds the desktop first, and the members below are initialised before this
    // body runs, so the callbacks already have a list to append to. The journal is cleared last,
    // so that the tests can compare it whole without entries from the setup.
    SimulatedDesktopFocusTest() : TwoDisplayDesktopTest(twoDisplays()) {
        for (const auto name : {WorkspaceNotificationName::didActivateApplication,
                                WorkspaceNotificationName::activeSpaceDidChange}) {
            subscriptions.push_back(desktop.workspace().observe(name, [this](const WorkspaceNotification& notification) {
                notifications.push_back(notification);
            }));
        }
        desktop.clearJournal();
    }

    // Turns each notification into one short text so that order and content compare in one step:
    // an activation of pid 502 gives "didActivateApplication 502", and one without an application
    // gives just its name.
    std::vector<std::string> notificationNames() const {
        std::vector<std::string> names;
        for (const auto& notification : notifications) {
            names.push_back(std::string(rawValue(notification.name)) +
                            (notification.application ? " " + std::to_string(notification.application->processIdentifier)
                                                      : ""));
        }
        return names;
    }

    Workspace& workspace = desktop.workspace();
    // These lookups dereference the result unchecked, so the titles must exist in the layout
    // passed to the base class. Album exists because of the extension above.
    WindowID photo = *desktop.windowTitled("Photo");
    WindowID album = *desktop.windowTitled("Album");
    std::vector<Subscription> subscriptions;
    std::vector<WorkspaceNotification> notifications;
};

TEST_F(SimulatedDesktopFocusTest, ActivationMakesTheAppFrontmostAndFocusesItsMainWindow) {
    EXPECT_TRUE(workspace.activate(viewer, ActivationOptions{}));
    EXPECT_EQ(desktop.frontmostApp(), viewer);
    EXPECT_EQ(desktop.focusedWindow(viewer), photo);
    // The active Space follows the focus to the viewer's display. Space 3 was already shown there,
    // which is why the journal below has no spaceChanged entry.
    EXPECT_EQ(desktop.activeSpace(), 3U);
    EXPECT_EQ(desktop.zOrder().front(), photo);
    // Only the front window came forward.
    EXPECT_EQ(desktop.zOrder()[1], alpha);
    EXPECT_EQ(desktop.journal(), (std::vector<DesktopEvent>{
                                     {DesktopEventKind::activationRequested, viewer, std::nullopt, "plain allWindows=false"},
                                     {DesktopEventKind::activated, viewer, std::nullopt, ""},
                                 }));
    EXPECT_TRUE(notifications.empty());
    // The notification was still pending until here; the empty list checked just before shows that
    // activation does not call observers directly.
    world.runUntilIdle();
    ASSERT_EQ(notificationNames(), (std::vector<std::string>{"didActivateApplication 502"}));
    EXPECT_TRUE(notifications[0].application->isActive);

    // All windows come forward when asked, in their own order.
    EXPECT_TRUE(workspace.activateFromCurrentApplication(editor, ActivationOptions{.allWindows = true}));
    // Beta comes forward along with alpha although it is on Space 2, which display 1 is not
    // showing.
    EXPECT_EQ(std::vector(desktop.zOrder().begin(), desktop.zOrder().begin() + 2), (std::vector{alpha, beta}));
}

TEST_F(SimulatedDesktopFocusTest, ActivatingAnAppWithoutShownWindowsSwitchesToTheirSpace) {
    EXPECT_TRUE(workspace.activate(503, ActivationOptions{}));
    EXPECT_EQ(desktop.currentSpace(1), 2U);
    EXPECT_EQ(desktop.focusedWindow(503), desktop.windowTitled("Far"));
    world.runUntilIdle();
    // The Space change is announced before the activation, in the order in which the desktop made
    // the two changes.
    EXPECT_EQ(notificationNames(), (std::vector<std::string>{"activeSpaceDidChange", "didActivateApplication 503"}));
    // A Space change belongs to no app, so its pid is 0 and the display and Space stand in the
    // detail text.
    EXPECT_EQ(desktop.journal(DesktopEventKind::spaceChanged),
              (std::vector<DesktopEvent>{{DesktopEventKind::spaceChanged, 0, std::nullopt, "display=1 space=2"}}));
}

TEST_F(SimulatedDesktopFocusTest, PreciseFocusBringsAWindowOnAnotherSpaceForward) {
    // The viewer is put in front first, so that bringing the editor back is a real change of app.
    ASSERT_TRUE(workspace.activate(viewer, ActivationOptions{}));
    world.runUntilIdle();
    // The list is cleared after the world has run, since the viewer's notification would otherwise
    // arrive later and mix with those checked at the end.
    notifications.clear();
    desktop.clearJournal();

    const auto getProcess = privateFunction<GetProcessForPIDFunction>(desktop, PrivateImagePath::applicationServices,
                                                                      PrivateSymbolName::getProcessForPID);
    const auto setFront = privateFunction<WindowServerSetFrontProcessFunction>(
        desktop, PrivateImagePath::skyLight, PrivateSymbolName::windowServerSetFrontProcess);
    const auto post = privateFunction<PostEventRecordToFunction>(desktop, PrivateImagePath::skyLight,
                                                                 PrivateSymbolName::postEventRecordTo);
    ProcessSerialNumber serialNumber;
    // Private functions report through status codes, with 0 for success, and the serial number
    // comes back through the second argument.
    ASSERT_EQ(getProcess.call(editor, serialNumber), 0);
    // Puts the process in front together with one chosen window. The option 0x200 is written to
    // the journal in decimal, as 512.
    EXPECT_EQ(setFront.call(serialNumber, beta, 0x200), 0);
    // Putting the process in front does not yet move the focus within it; the pair of key records
    // does. In the journal below the focused and main window change right after the record of kind
    // 1, and the record of kind 2 adds no further change.
    EXPECT_EQ(post.call(serialNumber, makeKeyRecord(beta, 1)), 0);
    EXPECT_EQ(post.call(serialNumber, makeKeyRecord(beta, 2)), 0);

    EXPECT_EQ(desktop.frontmostApp(), editor);
    EXPECT_EQ(desktop.currentSpace(1), 2U);
    EXPECT_EQ(desktop.activeSpace(), 2U);
    EXPECT_EQ(desktop.focusedWindow(editor), beta);
    EXPECT_EQ(desktop.mainWindow(editor), beta);
    EXPECT_EQ(desktop.accessibility().copyAttributeValue(AXElement::application(editor), AXAttribute::focusedWindow),
              AXValue(desktop.windowElement(beta)));
    // The whole order is fixed here: the request, then the Space switch that beta needs, then the
    // activation, and then the records with their effects.
    EXPECT_EQ(desktop.journal(), (std::vector<DesktopEvent>{
                                     {DesktopEventKind::frontProcessRequested, editor, beta, "options=512"},
                                     {DesktopEventKind::spaceChanged, 0, std::nullopt, "display=1 space=2"},
                                     {DesktopEventKind::activated, editor, std::nullopt, ""},
                                     {DesktopEventKind::eventRecordPosted, editor, std::nullopt, "kind=1"},
                                     {DesktopEventKind::focusedWindowChanged, editor, beta, ""},
                                     {DesktopEventKind::mainWindowChanged, editor, beta, ""},
                                     {DesktopEventKind::eventRecordPosted, editor, std::nullopt, "kind=2"},
                                 }));
    const auto input = desktop.processInput(editor);
    // Both records are there before the world has run, so posting a record delivers it at once.
    ASSERT_EQ(input.size(), 2U);
    EXPECT_EQ(input[1].record, makeKeyRecord(beta, 2));
    world.runUntilIdle();
    EXPECT_EQ(notificationNames(), (std::vector<std::string>{"activeSpaceDidChange", "didActivateApplication 501"}));
}

TEST_F(SimulatedDesktopFocusTest, PreciseFocusRefusesForeignTargetsAndMayNotStick) {
    const auto setFront = privateFunction<WindowServerSetFrontProcessFunction>(
        desktop, PrivateImagePath::skyLight, PrivateSymbolName::windowServerSetFrontProcess);
    const auto post = privateFunction<PostEventRecordToFunction>(desktop, PrivateImagePath::skyLight,
                                                                 PrivateSymbolName::postEventRecordTo);
    const auto getProcess = privateFunction<GetProcessForPIDFunction>(desktop, PrivateImagePath::applicationServices,
                                                                      PrivateSymbolName::getProcessForPID);
    ProcessSerialNumber unknown;
    // An unknown pid gives an error, and the serial number stays as it was constructed.
    EXPECT_EQ(getProcess.call(4242, unknown), -600);
    EXPECT_EQ(unknown, ProcessSerialNumber{});
    const auto editorNumber = SimulatedPrivateWindowServer::serialNumber(editor);
    // The two refusals have different codes: 1001 for a window that belongs to another app, and
    // 1000 for a process that does not exist.
    EXPECT_EQ(setFront.call(editorNumber, photo, 0x200), 1001);
    EXPECT_EQ(setFront.call(SimulatedPrivateWindowServer::serialNumber(4242), alpha, 0x200), 1000);

    // From here on the viewer goes through the same steps as a successful focus, but its focus is
    // told not to move.
    desktop.accessibility().setFocusSticks(viewer, false);
    const auto viewerNumber = SimulatedPrivateWindowServer::serialNumber(viewer);
    EXPECT_EQ(setFront.call(viewerNumber, album, 0x200), 0);
    EXPECT_EQ(post.call(viewerNumber, makeKeyRecord(album, 1)), 0);
    EXPECT_EQ(post.call(viewerNumber, makeKeyRecord(album, 2)), 0);
    EXPECT_EQ(desktop.frontmostApp(), viewer);
    EXPECT_EQ(desktop.zOrder().front(), album);
    // All three calls returned 0 and the album stands in front, yet the focus is still on the
    // photo. The status codes alone therefore do not show that focusing worked; the focused window
    // has to be read back.
    EXPECT_EQ(desktop.focusedWindow(viewer), photo);
}

TEST_F(SimulatedDesktopFocusTest, EachActivationPathCanBeRefused) {
    // Refusals are kept per app and per path, so each way of activating can fail while another
    // still works.
    desktop.workspace().refuseActivation(viewer, ActivationPath::cooperative);
    desktop.workspace().refuseActivation(viewer, ActivationPath::plain);
    EXPECT_FALSE(workspace.activateFromCurrentApplication(viewer, ActivationOptions{}));
    EXPECT_FALSE(workspace.activate(viewer, ActivationOptions{.allWindows = true}));
    // A refused request leaves the frontmost app alone.
    EXPECT_EQ(desktop.frontmostApp(), editor);

    const auto processManager = privateFunction<SetFrontProcessWithOptionsFunction>(
        desktop, PrivateImagePath::applicationServices, PrivateSymbolName::setFrontProcessWithOptions);
    const auto serialNumber = SimulatedPrivateWindowServer::serialNumber(viewer);
    desktop.workspace().refuseActivation(viewer, ActivationPath::processManager);
    EXPECT_EQ(processManager.call(serialNumber, 3), -50);
    // Passing false lifts the refusal for this path. The cooperative and plain refusals still
    // stand, so the success below shows that the paths do not affect each other.
    desktop.workspace().refuseActivation(viewer, ActivationPath::processManager, false);
    EXPECT_EQ(processManager.call(serialNumber, 3), 0);
    EXPECT_EQ(desktop.frontmostApp(), viewer);
    // A refused request appears as activationRefused in place of activationRequested, and no
    // activated entry follows it.
    EXPECT_EQ(desktop.journal(), (std::vector<DesktopEvent>{
                                     {DesktopEventKind::activationRefused, viewer, std::nullopt, "cooperative allWindows=false"},
                                     {DesktopEventKind::activationRefused, viewer, std::nullopt, "plain allWindows=true"},
                                     {DesktopEventKind::activationRefused, viewer, std::nullopt, "processManager options=3"},
                                     {DesktopEventKind::activationRequested, viewer, std::nullopt, "processManager options=3"},
                                     {DesktopEventKind::activated, viewer, std::nullopt, ""},
                                 }));
}

TEST_F(SimulatedDesktopFocusTest, HidingAndQuittingHandFrontmostToTheNextApp) {
    // The fixture does not observe terminations, so this test keeps its own list. The list is
    // declared before the subscription because the callback refers to it, and locals are destroyed
    // in reverse order.
    std::vector<WorkspaceNotification> terminations;
    auto subscription = workspace.observe(WorkspaceNotificationName::didTerminateApplication,
                                          [&](const WorkspaceNotification& notification) { terminations.push_back(notification); });
    desktop.hideApp(editor);
    EXPECT_EQ(desktop.frontmostApp(), viewer);
    EXPECT_TRUE(workspace.runningApplication(editor)->isHidden);
    EXPECT_TRUE(workspace.unhide(editor));
    EXPECT_FALSE(workspace.runningApplication(editor)->isHidden);

    desktop.terminateApp(viewer);
    // The app leaves the running list and loses its front place at once, before the world runs;
    // only the notification waits.
    EXPECT_FALSE(workspace.runningApplication(viewer));
    EXPECT_EQ(desktop.frontmostApp(), editor);
    world.runUntilIdle();
    ASSERT_EQ(terminations.size(), 1U);
    // The notification carries its own details of the app, which can no longer be looked up in the
    // workspace by now.
    EXPECT_EQ(terminations[0].application->processIdentifier, viewer);
    EXPECT_TRUE(terminations[0].application->isTerminated);
}

TEST_F(SimulatedDesktopFocusTest, KeyEventsAndEventRecordsPostedToAProcessShareItsJournal) {
    auto& keyboard = desktop.keyboard();
    const auto event = keyboard.createKeyboardEvent(std::nullopt, 0, true);
    ASSERT_TRUE(event);
    keyboard.postToProcess(viewer, *event);
    const auto post = privateFunction<PostEventRecordToFunction>(desktop, PrivateImagePath::skyLight,
                                                                 PrivateSymbolName::postEventRecordTo);
    EXPECT_EQ(post.call(SimulatedPrivateWindowServer::serialNumber(viewer), makeKeyRecord(photo, 1)), 0);
    world.runUntilIdle();
    const auto input = desktop.processInput(viewer);
    ASSERT_EQ(input.size(), 2U);
    // The record comes first although the key event was posted before it: records are delivered
    // during the call, while the key event arrives when the world runs.
    EXPECT_EQ(input[0].source, ProcessInput::Source::eventRecord);
    EXPECT_EQ(input[1], (ProcessInput{ProcessInput::Source::postedKeyEvent, *event, {}}));

    // What reached the process goes when it quits: a long run launches and quits apps without end.
    desktop.terminateApp(viewer);
    world.runUntilIdle();
    // Both views are checked, since the process input and the keyboard's list of posted events
    // each have to let go of the app's entries.
    EXPECT_TRUE(desktop.processInput(viewer).empty());
    EXPECT_TRUE(keyboard.eventsPostedToProcess(viewer).empty());
}

TEST_F(SimulatedDesktopFocusTest, ALongRunOfPreciseFocusKeepsOnlyTheNewestRecords) {
    const auto post = privateFunction<PostEventRecordToFunction>(desktop, PrivateImagePath::skyLight,
                                                                 PrivateSymbolName::postEventRecordTo);
    const auto serialNumber = SimulatedPrivateWindowServer::serialNumber(editor);
    // Three times the capacity lies above the upper bound of twice the capacity checked below, so
    // the test cannot pass unless old records are dropped.
    constexpr std::size_t rounds = 3 * defaultRecordCapacity;
    for (std::size_t round = 0; round < rounds; ++round) {
        // Even rounds send alpha with kind 1 and odd rounds send beta with kind 2, so neighbouring
        // records differ and the newest can be told from the one before it.
        ASSERT_EQ(post.call(serialNumber, makeKeyRecord(round % 2 ? beta : alpha, 1 + round % 2)), 0);
    }
    world.runUntilIdle();
    const auto input = desktop.processInput(editor);
    // The size may lie anywhere between one and two capacities, so the test does not depend on
    // when exactly old records are dropped.
    EXPECT_GE(input.size(), defaultRecordCapacity);
    EXPECT_LE(input.size(), 2 * defaultRecordCapacity);
    // The last round has to be odd, which needs an even capacity. A capacity of 4 gives 12 rounds
    // ending with round 11, beta and kind 2, whereas 5 would give 15 rounds ending with round 14,
    // alpha and kind 1.
    EXPECT_EQ(input.back().record, makeKeyRecord(beta, 2));
    EXPECT_GE(desktop.journal().size(), defaultRecordCapacity);
    EXPECT_LE(desktop.journal().size(), 2 * defaultRecordCapacity);
    // The journal is filtered by kind because it also holds the focus changes that records cause,
    // so its last entry need not be a posted record.
    EXPECT_EQ(desktop.journal(DesktopEventKind::eventRecordPosted).back(),
              (DesktopEvent{DesktopEventKind::eventRecordPosted, editor, std::nullopt, "kind=2"}));
}

}  // namespace
}  // namespace torvane::os::simulated_desktop_focus_tests

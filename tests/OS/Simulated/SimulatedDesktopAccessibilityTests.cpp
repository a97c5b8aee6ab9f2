/*
 * Drives a simulated desktop with two displays through its accessibility interface and checks the
 * values, error codes and journal entries that a caller gets. Tests change the desktop or inject a
 * fault, make the same calls as a real client, then compare the answer with the state the desktop
 * holds. Faults stay in force until they are lifted, so the order of steps within a test matters.
 * Late effects, such as settling frames and observer notifications, show up only after the test
 * moves the world on.
 */
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OS/Simulated/SimulatedWorld.hpp"
#include "SimulatedDesktopTestSupport.hpp"

using namespace std::chrono_literals;

namespace torvane::os::simulated_desktop_accessibility_tests {
namespace {

using testing::editor;
using testing::privateFunction;
using testing::remoteToken;
using testing::viewer;

// Extends the shared two-display desktop through its first hook, which adds a third, minimized
// window to the editor. The second hook has nothing to add.
DesktopBuilder twoDisplays() {
    return testing::twoDisplays(
        [](DesktopBuilder& builder) {
            builder.window("Gamma", Rect(200, 200, 800, 600), 1)
                .withWindow([](WindowDescription& window) { window.minimized = true; });
        },
        {});
}

class SimulatedDesktopAccessibilityTest : public testing::TwoDisplayDesktopTest {
protected:
    // The base class builds the desktop first; the member initializers below already look things
    // up in it.
    SimulatedDesktopAccessibilityTest() : TwoDisplayDesktopTest(twoDisplays()) {}

    // Calls under test go through this interface. Faults, journaling and other controls of the
    // simulation are set through desktop.accessibility() instead.
    Accessibility& ax = desktop.accessibility();
    // The lookup is dereferenced unchecked, so the builder above must keep a window with this
    // title.
    WindowID gamma = *desktop.windowTitled("Gamma");
    AXElement app = AXElement::application(editor);

    // Works only for a process that answers: the result is dereferenced without a check, and an
    // attribute of another type would make std::get throw.
    std::vector<AXElement> windowList(ProcessID pid) {
        return std::get<std::vector<AXElement>>(*ax.copyAttributeValue(AXElement::application(pid), AXAttribute::windows));
    }
};

TEST_F(SimulatedDesktopAccessibilityTest, WindowOnAnotherSpaceIsReachedOnlyThroughARemoteToken) {
    // The list holds the shown window and then the minimized one, never the one on Space 2.
    EXPECT_EQ(windowList(editor), (std::vector{desktop.windowElement(alpha), desktop.windowElement(gamma)}));

    // Private functions are looked up by image and symbol name, the way a client would load them,
    // and called through the wrapper that comes back.
    const auto create = privateFunction<AXUIElementCreateWithRemoteTokenFunction>(
        desktop, PrivateImagePath::applicationServices, PrivateSymbolName::axUIElementCreateWithRemoteToken);
    const auto getWindow = privateFunction<AXUIElementGetWindowFunction>(desktop, PrivateImagePath::applicationServices,
                                                                         PrivateSymbolName::axUIElementGetWindow);
    const auto betaElement = desktop.windowElement(beta);
    // The token is made from a process and an element number, so a window missing from the list
    // can be reached by anyone who knows its number.
    const auto reached = create.call(remoteToken(editor, *betaElement.elementID));
    ASSERT_EQ(reached, betaElement);
    // Starts at 0 so that a call that succeeded without writing the number would be noticed.
    WindowID number = 0;
    EXPECT_EQ(getWindow.call(*reached, number), AXError::success);
    EXPECT_EQ(number, beta);
    EXPECT_EQ(ax.copyAttributeValue(*reached, AXAttribute::title), AXValue(std::string("Beta")));

    // Tokens for elements that do not exist, or of the wrong form, give nothing.
    EXPECT_FALSE(create.call(remoteToken(editor, 999'999)));
    // The element number is a real one, but it belongs to the editor; under the viewer's process
    // it finds nothing.
    EXPECT_FALSE(create.call(remoteToken(viewer, *betaElement.elementID)));
    auto badTag = remoteToken(editor, *betaElement.elementID);
    // Only this byte differs from the token that worked above, so the refusal comes from it alone.
    badTag[8] = 0;
    EXPECT_FALSE(create.call(badTag));
    // Refused tokens count as probes too: one that worked and three that did not.
    EXPECT_EQ(desktop.privateSymbols().remoteTokenProbeCount(), 4U);

    // Showing Space 2 turns the lists around.
    desktop.switchSpace(1, 2);
    // Beta takes the place of Alpha, while the minimized window stays listed whichever Space is
    // shown. The element reached by token earlier equals the one now listed.
    EXPECT_EQ(windowList(editor), (std::vector{betaElement, desktop.windowElement(gamma)}));
}

// Journaling of reads is off until asked for, whereas calls of private functions are counted from
// the start.
TEST_F(SimulatedDesktopAccessibilityTest, ReadsAndPrivateCallsAreCountedWhenAsked) {
    auto& symbols = desktop.privateSymbols();
    const auto alphaElement = desktop.windowElement(alpha);
    ax.copyAttributeValue(alphaElement, AXAttribute::title);
    EXPECT_TRUE(desktop.journal(DesktopEventKind::attributeRead).empty());

    desktop.accessibility().setJournalsAttributeReads(true);
    ax.copyAttributeValue(alphaElement, AXAttribute::title);
    ax.copyAttributeValue(alphaElement, AXAttribute::identifier);
    ax.copyAttributeValue(app, AXAttribute::enhancedUserInterface);
    // An entry is written for failed reads as well, with the attribute's name and its outcome. The
    // application element has no window, so its entry carries none.
    EXPECT_EQ(desktop.journal(DesktopEventKind::attributeRead),
              (std::vector<DesktopEvent>{{DesktopEventKind::attributeRead, editor, alpha, "AXTitle success"},
                                         {DesktopEventKind::attributeRead, editor, alpha, "AXIdentifier noValue"},
                                         {DesktopEventKind::attributeRead, editor, std::nullopt,
                                          "AXEnhancedUserInterface attributeUnsupported"}}));

    // Calls are counted by the function's own name, whichever spelling found it.
    symbols.renameSymbol(PrivateSymbolName::axUIElementGetWindow, "AXUIElementGetWindow");
    // The function is found in another image and under a changed spelling, yet the count below is
    // read under its usual name.
    const auto getWindow = privateFunction<AXUIElementGetWindowFunction>(desktop, PrivateImagePath::hiServices,
                                                                         "AXUIElementGetWindow");
    WindowID number = 0;
    getWindow.call(alphaElement, number);
    getWindow.call(alphaElement, number);
    EXPECT_EQ(symbols.callCount(PrivateSymbolName::axUIElementGetWindow), 2U);
    EXPECT_EQ(symbols.callCount(PrivateSymbolName::getActiveSpace), 0U);
    // The total equals the two calls just made, so looking a function up does not count as a call.
    EXPECT_EQ(symbols.totalCallCount(), 2U);
    symbols.resetCallCounts();
    EXPECT_EQ(symbols.totalCallCount(), 0U);
}

TEST_F(SimulatedDesktopAccessibilityTest, AttributesReadAsTheAppReportsThem) {
    const auto window = desktop.windowElement(alpha);
    // Holds either a value or an error as the expected answer, so that successful and failing
    // reads share one table.
    struct Case {
        AXElement element;
        std::string_view attribute;
        std::expected<AXValue, AXError> expected;
    };
    // Three failures are kept apart: noValue for a known attribute that is empty,
    // attributeUnsupported for one the element does not have, and invalidUIElement for an unknown
    // element number or a process that is not running.
    const Case cases[] = {
        {window, AXAttribute::title, std::string("Alpha")},
        {window, AXAttribute::role, std::string("AXWindow")},
        {window, AXAttribute::subrole, std::string("AXStandardWindow")},
        {window, AXAttribute::minimized, false},
        {window, AXAttribute::position, Point{100, 100}},
        {window, AXAttribute::size, Size{800, 600}},
        {window, AXAttribute::main, true},
        {window, AXAttribute::focused, true},
        {window, AXAttribute::identifier, std::unexpected(AXError::noValue)},
        {window, AXAttribute::document, std::unexpected(AXError::noValue)},
        {window, "AXNothing", std::unexpected(AXError::attributeUnsupported)},
        {app, AXAttribute::focusedWindow, window},
        {app, AXAttribute::mainWindow, window},
        {app, AXAttribute::title, std::string("Editor")},
        {app, AXAttribute::role, std::string("AXApplication")},
        {app, AXAttribute::enhancedUserInterface, std::unexpected(AXError::attributeUnsupported)},
        {AXElement{editor, 424242}, AXAttribute::title, std::unexpected(AXError::invalidUIElement)},
        {AXElement::application(999), AXAttribute::windows, std::unexpected(AXError::invalidUIElement)},
    };
    for (const auto& testCase : cases) {
        // Names the element and attribute in a failure, since all rows share one assertion.
        SCOPED_TRACE(describe(testCase.element) + " " + std::string(testCase.attribute));
        EXPECT_EQ(ax.copyAttributeValue(testCase.element, testCase.attribute), testCase.expected);
    }
}

TEST_F(SimulatedDesktopAccessibilityTest, FrameWritesHonourSizeLimitsAndSettleOnTheClock) {
    // Drops earlier entries, so the count of frame writes at the end covers just this test.
    desktop.clearJournal();
    const auto photo = *desktop.windowTitled("Photo");
    const auto limited = desktop.addWindow(viewer, WindowDescription{.title = "Limited",
                                                              .frame = Rect(1500, 50, 500, 400),
                                                              .space = 3,
                                                              .minimumSize = Size{300, 200},
                                                              .maximumSize = Size{900, 700}});
    // The write succeeds although the result differs from the request: width 100 is raised to the
    // minimum of 300, and height 2000 is cut to the maximum of 700. A caller has to read the frame
    // back to know it.
    EXPECT_EQ(ax.setAttributeValue(desktop.windowElement(limited), AXAttribute::size, Size{100, 2000}), AXError::success);
    EXPECT_EQ(desktop.windowFrame(limited), Rect(1500, 50, 300, 700));

    const auto fixed = desktop.addWindow(viewer, WindowDescription{.title = "Fixed", .frame = Rect(1500, 50, 500, 400),
                                                            .space = 3, .resizable = false});
    // A window that cannot be resized can still be moved, so the two attributes answer
    // differently. Writing the size anyway is refused.
    EXPECT_EQ(ax.isAttributeSettable(desktop.windowElement(fixed), AXAttribute::size), false);
    EXPECT_EQ(ax.isAttributeSettable(desktop.windowElement(fixed), AXAttribute::position), true);
    EXPECT_EQ(ax.setAttributeValue(desktop.windowElement(fixed), AXAttribute::size, Size{10, 10}), AXError::cannotComplete);

    // A slow app shows the written frame only after it settles.
    const auto slow = desktop.addWindow(viewer, WindowDescription{.title = "Slow", .frame = Rect(1500, 50, 500, 400),
                                                           .space = 3, .settleMilliseconds = 120});
    const auto slowElement = desktop.windowElement(slow);
    // Success means that the app took the write, not that the frame has changed: the read right
    // after it still gives the old position.
    EXPECT_EQ(ax.setAttributeValue(slowElement, AXAttribute::position, Point{1600, 60}), AXError::success);
    EXPECT_EQ(ax.copyAttributeValue(slowElement, AXAttribute::position), AXValue(Point{1500, 50}));
    // With a delay of 120 ms, 119 ms is the last moment at which the old position must show; one
    // more millisecond reaches the due time.
    world.advance(119ms);
    EXPECT_EQ(ax.copyAttributeValue(slowElement, AXAttribute::position), AXValue(Point{1500, 50}));
    world.advance(1ms);
    EXPECT_EQ(ax.copyAttributeValue(slowElement, AXAttribute::position), AXValue(Point{1600, 60}));

    // A window moved onto the other display joins the Space shown there.
    EXPECT_EQ(ax.setAttributeValue(desktop.windowElement(alpha), AXAttribute::position, Point{1500, 100}), AXError::success);
    EXPECT_EQ(desktop.window(alpha).state.space, 3U);
    // Photo did not move. It confirms that Space 3 is the one on the display that Alpha was moved
    // to.
    EXPECT_EQ(desktop.window(photo).state.space, 3U);

    const auto writes = desktop.journal(DesktopEventKind::frameWritten);
    // One write each for Limited, Fixed, Slow and Alpha; the refused write to Fixed is journaled
    // too.
    ASSERT_EQ(writes.size(), 4U);
    // The journal keeps the size that was asked for, 100 by 2000, not the 300 by 700 the window
    // ended up with.
    EXPECT_EQ(writes[0], (DesktopEvent{DesktopEventKind::frameWritten, viewer, limited, "AXSize=size(100, 2000) success"}));
    EXPECT_EQ(writes[1].detail, "AXSize=size(10, 10) cannotComplete");
    EXPECT_EQ(writes[3], (DesktopEvent{DesktopEventKind::frameWritten, editor, alpha, "AXPosition=point(1500, 100) success"}));
}

TEST_F(SimulatedDesktopAccessibilityTest, WindowsRefuseFramesMoveBackAndRefuseMinimizing) {
    const auto element = desktop.windowElement(alpha);
    // Reads anew on every call, which matters here because a read is what brings out a pending
    // move back.
    const auto position = [&] { return ax.copyAttributeValue(element, AXAttribute::position); };

    // Refused writes leave the window where it is, though the attributes say they can be set.
    desktop.windowFrames().setWindowRefusesFrameWrites(alpha, true);
    // A client cannot tell from this answer that its writes will fail; it learns that from the
    // write itself.
    EXPECT_EQ(ax.isAttributeSettable(element, AXAttribute::size), true);
    EXPECT_EQ(ax.setAttributeValue(element, AXAttribute::size, Size{400, 300}), AXError::cannotComplete);
    EXPECT_EQ(ax.setAttributeValue(element, AXAttribute::position, Point{10, 10}), AXError::cannotComplete);
    EXPECT_EQ(desktop.windowFrame(alpha), Rect(100, 100, 800, 600));
    desktop.windowFrames().setWindowRefusesFrameWrites(alpha, false);

    // The app moves the window back once: the writes of one frame take, the next read finds the
    // window at its old frame, and the following frame stays.
    desktop.clearJournal();
    // Allows a single move back. The size and position writes that follow belong to one frame and
    // use it up together.
    desktop.windowFrames().setWindowMovesBack(alpha, 1);
    EXPECT_EQ(ax.setAttributeValue(element, AXAttribute::size, Size{400, 300}), AXError::success);
    EXPECT_EQ(ax.setAttributeValue(element, AXAttribute::position, Point{10, 10}), AXError::success);
    // Both writes reported success, yet this read finds the old origin, and the check after it
    // shows that the size went back to 800 by 600 as well.
    EXPECT_EQ(position(), AXValue(Point{100, 100}));
    EXPECT_EQ(desktop.windowFrame(alpha), Rect(100, 100, 800, 600));
    EXPECT_EQ(desktop.journal(DesktopEventKind::windowMovedBack),
              (std::vector{DesktopEvent{DesktopEventKind::windowMovedBack, editor, alpha, "frame(100, 100, 800, 600)"}}));
    EXPECT_EQ(ax.setAttributeValue(element, AXAttribute::position, Point{10, 10}), AXError::success);
    EXPECT_EQ(position(), AXValue(Point{10, 10}));
    // The count went from 1 to 0 with the first move back, which is why the second position write
    // stayed.
    EXPECT_EQ(desktop.window(alpha).state.movesBack, 0);

    // Late settling over more than one interval: the frame shows from its due time on.
    desktop.windowFrames().setWindowSettleDelay(alpha, 34ms);
    // The delay of 34 ms is two steps of 17 ms: after the first step the old position (10, 10)
    // still shows, after the second the new one.
    EXPECT_EQ(ax.setAttributeValue(element, AXAttribute::position, Point{20, 20}), AXError::success);
    world.advance(17ms);
    EXPECT_EQ(position(), AXValue(Point{10, 10}));
    world.advance(17ms);
    EXPECT_EQ(position(), AXValue(Point{20, 20}));

    // A window that refuses minimizing still comes back from the Dock.
    desktop.windowFrames().setWindowRefusesMinimizing(gamma, true);
    EXPECT_EQ(ax.setAttributeValue(desktop.windowElement(gamma), AXAttribute::minimized, false), AXError::success);
    // The window must be restored first, as it starts minimized; only then does this write ask for
    // a real change that can be refused.
    EXPECT_EQ(ax.setAttributeValue(desktop.windowElement(gamma), AXAttribute::minimized, true), AXError::cannotComplete);
    EXPECT_FALSE(desktop.window(gamma).state.minimized);
}

// Goes from faults on single attributes to a hung app and then to missing trust. Each stage is
// lifted before the next, so that an error can be traced to one cause.
TEST_F(SimulatedDesktopAccessibilityTest, FaultsReachTheCallerAsErrorCodes) {
    const auto window = desktop.windowElement(alpha);
    // Faults are tied to one element and one attribute; the editor's other windows and attributes
    // keep answering.
    desktop.accessibility().failAttributeRead(window, AXAttribute::title, AXError::cannotComplete);
    desktop.accessibility().failAttributeWrite(window, AXAttribute::position, AXError::failure);
    // The same call takes an action name, which makes performAction fail in the way an attribute
    // write does.
    desktop.accessibility().failAttributeWrite(window, AXAction::raise, AXError::cannotComplete);
    // Puts text where a boolean belongs, so a client can be shown an answer of the wrong type that
    // still counts as a success.
    desktop.accessibility().overrideAttribute(window, AXAttribute::minimized, std::string("yes"));
    EXPECT_EQ(ax.copyAttributeValue(window, AXAttribute::title), std::unexpected(AXError::cannotComplete));
    EXPECT_EQ(ax.setAttributeValue(window, AXAttribute::position, Point{0, 0}), AXError::failure);
    // A failed write must leave the frame alone, not apply it and then report the error.
    EXPECT_EQ(desktop.windowFrame(alpha).origin, (Point{100, 100}));
    EXPECT_EQ(ax.performAction(window, AXAction::raise), AXError::cannotComplete);
    EXPECT_EQ(ax.copyAttributeValue(window, AXAttribute::minimized), AXValue(std::string("yes")));
    desktop.accessibility().clearAttributeFaults();
    EXPECT_EQ(ax.copyAttributeValue(window, AXAttribute::title), AXValue(std::string("Alpha")));

    // A hung app answers nothing: every call times out, and the time-out in force is journaled.
    desktop.clearJournal();
    desktop.accessibility().setAppHung(editor, true);
    // Setting the time-out succeeds although the app is hung. It holds for this window element
    // only: the application element below still times out with the default.
    ASSERT_EQ(ax.setMessagingTimeout(window, 0.8F), AXError::success);
    EXPECT_EQ(ax.copyAttributeValue(window, AXAttribute::title), std::unexpected(AXError::cannotComplete));
    EXPECT_EQ(ax.copyAttributeValue(app, AXAttribute::windows), std::unexpected(AXError::cannotComplete));
    EXPECT_EQ(ax.setAttributeValue(window, AXAttribute::size, Size{1, 1}), AXError::cannotComplete);
    // The whole journal is compared, without a filter by kind, so it also shows that setting the
    // time-out leaves no entry.
    EXPECT_EQ(desktop.journal(), (std::vector<DesktopEvent>{
                                     {DesktopEventKind::accessibilityTimedOut, editor, alpha, "AXTitle timeout=0.8"},
                                     {DesktopEventKind::accessibilityTimedOut, editor, std::nullopt, "AXWindows timeout=default"},
                                     {DesktopEventKind::accessibilityTimedOut, editor, alpha, "AXSize timeout=0.8"},
                                 }));
    // Without this, the errors below could come from the hung app instead of the missing trust.
    desktop.accessibility().setAppHung(editor, false);

    // Without trust nothing answers.
    desktop.permissions().setAccessibilityTrusted(false);
    // Missing trust has its own code, so a client can tell it from an app that does not answer.
    EXPECT_EQ(ax.copyAttributeValue(window, AXAttribute::title), std::unexpected(AXError::apiDisabled));
    EXPECT_EQ(ax.createObserver(editor, [](const AXElement&, std::string_view) {}).error(), AXError::apiDisabled);
}

// Reading several attributes at once answers and journals exactly what reading them one by one
// does, faults and refusals included; asked to stop at a time-out, it asks nothing after one.
TEST_F(SimulatedDesktopAccessibilityTest, SeveralAttributesAnswerAsSingleReads) {
    const auto window = desktop.windowElement(alpha);
    const std::vector<std::string_view> attributes{AXAttribute::title, AXAttribute::role, AXAttribute::minimized,
                                                   AXAttribute::document, AXAttribute::size};
    // Gives access to the fault and journal controls, while the reads themselves still go through
    // the interface.
    auto& simulated = desktop.accessibility();
    simulated.setJournalsAttributeReads(true);
    // Returns the answers together with the journal they caused. Clearing the journal first keeps
    // entries of an earlier run out of the comparison.
    const auto together = [&](const AXElement& element, bool untilTimeOut) {
        desktop.clearJournal();
        // The call fills storage owned by the caller, so there must be one slot for each attribute
        // beforehand.
        std::vector<std::expected<AXValue, AXError>> values(attributes.size());
        ax.copyAttributeValues(element, attributes, values, untilTimeOut);
        return std::pair(values, desktop.journal());
    };
    // The reference behaviour: the same attributes in the same order, one call each, recorded in
    // the same form.
    const auto oneByOne = [&](const AXElement& element) {
        desktop.clearJournal();
        std::vector<std::expected<AXValue, AXError>> values;
        for (const auto attribute : attributes) values.push_back(ax.copyAttributeValue(element, attribute));
        return std::pair(values, desktop.journal());
    };
    // Each case is a function that sets its fault just before the comparison, since the faults are
    // lifted again after every round.
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"plain", [] {}},
        {"failed and overridden reads",
         [&] {
             simulated.failAttributeRead(window, AXAttribute::role, AXError::cannotComplete);
             simulated.overrideAttribute(window, AXAttribute::minimized, std::string("yes"));
         }},
        {"hung app", [&] { simulated.setAppHung(editor, true); }},
        {"no trust", [&] { desktop.permissions().setAccessibilityTrusted(false); }},
    };
    for (const auto& [name, fault] : cases) {
        SCOPED_TRACE(name);
        fault();
        // Compares values and journal at once, so a combined read that answered rightly but asked
        // in another order would still fail.
        EXPECT_EQ(together(window, false), oneByOne(window));
        EXPECT_EQ(together(app, false), oneByOne(app));
        // All three kinds of fault are lifted whichever case ran, so that no case starts with the
        // fault of the one before.
        simulated.clearAttributeFaults();
        simulated.setAppHung(editor, false);
        desktop.permissions().setAccessibilityTrusted(true);
    }

    simulated.failAttributeRead(window, AXAttribute::role, AXError::cannotComplete);
    // Role is the second of five attributes. Title is answered, role fails, and the remaining
    // three get the same error without being asked, which is why the journal holds two entries.
    const auto [afterFault, faultJournal] = together(window, true);
    EXPECT_EQ(afterFault[0], AXValue(std::string("Alpha")));
    for (std::size_t index = 1; index < attributes.size(); ++index) {
        EXPECT_EQ(afterFault[index], std::unexpected(AXError::cannotComplete));
    }
    EXPECT_EQ(faultJournal, (std::vector<DesktopEvent>{{DesktopEventKind::attributeRead, editor, alpha, "AXTitle success"},
                                                       {DesktopEventKind::attributeRead, editor, alpha, "AXRole cannotComplete"}}));
    simulated.clearAttributeFaults();
    simulated.setAppHung(editor, true);
    // Here the first attribute already times out. All five slots carry the error, but the app was
    // asked once: one entry for the time-out and one for the read.
    const auto [hung, hungJournal] = together(window, true);
    // The extra parentheses keep the commas between template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ(hung, (std::vector<std::expected<AXValue, AXError>>(attributes.size(), std::unexpected(AXError::cannotComplete))));
    EXPECT_EQ(hungJournal, (std::vector<DesktopEvent>{
                               {DesktopEventKind::accessibilityTimedOut, editor, alpha, "AXTitle timeout=default"},
                               {DesktopEventKind::attributeRead, editor, alpha, "AXTitle cannotComplete"}}));
}

// An app's focused and main window are separate attributes, written one after the other, and both
// are checked after each change.
TEST_F(SimulatedDesktopAccessibilityTest, FocusWritesChangeTheAppUnlessItsFocusDoesNotStick) {
    const auto betaElement = desktop.windowElement(beta);
    EXPECT_EQ(ax.setAttributeValue(app, AXAttribute::focusedWindow, betaElement), AXError::success);
    EXPECT_EQ(ax.setAttributeValue(app, AXAttribute::mainWindow, betaElement), AXError::success);
    EXPECT_EQ(desktop.focusedWindow(editor), beta);
    EXPECT_EQ(desktop.mainWindow(editor), beta);
    // Writing focus does not switch Spaces; only the app's own bookkeeping changes.
    EXPECT_EQ(desktop.currentSpace(1), 1U);
    // The window exists but belongs to the viewer, so the editor cannot take it as its focus. A
    // value of the wrong type gets the same error.
    EXPECT_EQ(ax.setAttributeValue(app, AXAttribute::focusedWindow, desktop.windowElement(*desktop.windowTitled("Photo"))),
              AXError::illegalArgument);
    EXPECT_EQ(ax.setAttributeValue(app, AXAttribute::focusedWindow, true), AXError::illegalArgument);

    // From here on focus writes report success without effect, so the return code alone does not
    // show whether the focus moved.
    desktop.accessibility().setFocusSticks(editor, false);
    const auto alphaElement = desktop.windowElement(alpha);
    EXPECT_EQ(ax.setAttributeValue(app, AXAttribute::focusedWindow, alphaElement), AXError::success);
    EXPECT_EQ(ax.setAttributeValue(alphaElement, AXAttribute::main, true), AXError::success);
    EXPECT_EQ(ax.performAction(alphaElement, AXAction::raise), AXError::success);
    EXPECT_EQ(desktop.focusedWindow(editor), beta);
    EXPECT_EQ(desktop.mainWindow(editor), beta);
    // Raising still brings the window to the front while the focus stays on Beta: stacking order
    // and focus are separate states.
    EXPECT_EQ(desktop.zOrder().front(), alpha);

    desktop.accessibility().setFocusSticks(editor, true);
    // With focus sticking again, the same action that changed only the stacking order before now
    // moves the focus as well.
    EXPECT_EQ(ax.performAction(alphaElement, AXAction::raise), AXError::success);
    EXPECT_EQ(desktop.focusedWindow(editor), alpha);
    // Raising is an action of windows; the application element does not offer it.
    EXPECT_EQ(ax.performAction(app, AXAction::raise), AXError::actionUnsupported);
}

// Notifications are queued and not delivered inside the call that causes them, so each change is
// followed by running the world until idle.
TEST_F(SimulatedDesktopAccessibilityTest, ObserversHearFocusChangesLaterOnTheMainExecutor) {
    std::vector<std::pair<AXElement, std::string>> heard;
    auto observer = ax.createObserver(editor, [&](const AXElement& element, std::string_view name) {
        heard.emplace_back(element, std::string(name));
    });
    ASSERT_TRUE(observer.has_value());
    EXPECT_EQ((*observer)->addNotification(app, AXNotification::focusedWindowChanged), AXError::success);
    // A second registration for the same element and notification is refused with its own code, so
    // one change is not heard twice.
    EXPECT_EQ((*observer)->addNotification(app, AXNotification::focusedWindowChanged),
              AXError::notificationAlreadyRegistered);
    // An observer serves the process it was created for, and the viewer's element lies outside it.
    EXPECT_EQ((*observer)->addNotification(AXElement::application(viewer), AXNotification::mainWindowChanged),
              AXError::illegalArgument);
    // Empties the queue before the change under test, so that anything heard later comes from that
    // change.
    world.runUntilIdle();

    desktop.focusWindow(gamma);
    EXPECT_TRUE(heard.empty());
    world.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::pair<AXElement, std::string>>{
                         {desktop.windowElement(gamma), std::string(AXNotification::focusedWindowChanged)}}));

    // A notification on its way is dropped once the observer is gone.
    desktop.focusWindow(alpha);
    // The observer is destroyed while the notification for Alpha is still queued. Delivering it
    // would be a second entry, so the count must stay at 1.
    observer->reset();
    world.runUntilIdle();
    EXPECT_EQ(heard.size(), 1U);

    // Registration and creation fail separately: the editor's observer can be made but not
    // registered for this notification, while the viewer's cannot be made at all.
    desktop.accessibility().failObserverRegistration(editor, AXNotification::mainWindowChanged, AXError::cannotComplete);
    desktop.accessibility().failObserverCreation(viewer, AXError::failure);
    auto second = ax.createObserver(editor, [](const AXElement&, std::string_view) {});
    EXPECT_EQ((*second)->addNotification(app, AXNotification::mainWindowChanged), AXError::cannotComplete);
    EXPECT_EQ(ax.createObserver(viewer, [](const AXElement&, std::string_view) {}).error(), AXError::failure);
    EXPECT_EQ(ax.processIdentifier(desktop.windowElement(alpha)), editor);
    // A process that is not running gives an error, although its number can be read from the
    // element itself.
    EXPECT_EQ(ax.processIdentifier(AXElement::application(4242)), std::unexpected(AXError::invalidUIElement));

    // An observer outliving its app fails calmly.
    desktop.terminateApp(editor);
    // The observer object is still valid after its app has ended. Adding and removing then fail
    // with different codes, which a client that cleans up late has to expect.
    EXPECT_EQ((*second)->addNotification(app, AXNotification::focusedWindowChanged), AXError::invalidUIElement);
    EXPECT_EQ((*second)->removeNotification(app, AXNotification::focusedWindowChanged),
              AXError::invalidUIElementObserver);
}

}  // namespace
}  // namespace torvane::os::simulated_desktop_accessibility_tests

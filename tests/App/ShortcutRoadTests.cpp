// The road of a shortcut through the program as `AppContainer` builds it: a settings file and a
// desktop description on disk (or a shortcut recorded in the settings window), a physical key press
// on the simulated keyboard, the hot-key engine, the coordinator's dispatch and switching, and the
// window that ends up focused.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "App/AppContainer.hpp"
#include "App/SettingsScene.hpp"
#include "OS/KeyCodes.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"
#include "Settings/AppVariant.hpp"
#include "ShellTestSupport.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::shortcut_road_tests {
namespace {

namespace fs = std::filesystem;
namespace vk = os::vk;

// One display with two Spaces; Browser in front, Editor behind it with two windows, Mail with one.
constexpr std::string_view desktopDescription = R"(
displays:
  - id: 1
    frame: [0, 0, 1440, 900]
    spaces: [1, 2]
    currentSpace: 1
apps:
  - name: Editor
    bundleIdentifier: org.example.editor
    location: /Applications/Editor.app
    pid: 501
    windows:
      - title: Draft
        frame: [100, 100, 800, 600]
        space: 1
        focused: true
        main: true
      - title: Outline
        frame: [160, 130, 700, 500]
        space: 1
  - name: Browser
    bundleIdentifier: org.example.browser
    location: /Applications/Browser.app
    pid: 502
    windows:
      - title: Start Page
        frame: [200, 80, 1000, 700]
        space: 1
        focused: true
        main: true
  - name: Mail
    bundleIdentifier: org.example.mail
    location: /Applications/Mail.app
    pid: 503
    windows:
      - title: Inbox
        frame: [300, 60, 900, 700]
        space: 1
        focused: true
        main: true
frontmost: Browser
pointer: [700, 400]
)";

// The profile's settings around the shortcuts a test gives, with onboarding done so that no window
// opens.
std::string settingsFile(std::string_view profileSettings) {
    // The text given goes between the braces of "settings" as bare members, without braces of its
    // own. The tail "}}]}" then closes, in order, the settings, the profile, the profile list and
    // the whole document. Empty text is fine, as it leaves "settings": {}.
    return std::string(R"({"schemaVersion": 2, "global": {"hasCompletedOnboarding": true, "showsDockIcon": false},
        "profiles": [{"id": "default", "name": "Default", "settings": {)") +
           std::string(profileSettings) + "}}]}";
}

// One element for the "bindings" array; the test adds the brackets around it. Its bundle
// identifier has to match the Editor in `desktopDescription`, and its "E" is the key pressed as
// vk::e.
constexpr std::string_view editorBinding =
    R"({"id": "6A0C1E0E-2B1B-4E5A-9A53-3C7E1C5F0A01", "app": {"bundleIdentifier": "org.example.editor",
        "fallbackName": "Editor"}, "keyBinding": "E", "isPinned": false, "displayOrder": 0})";

// Each test gets its own folder, environment and program. A test calls start() first, since the
// helpers below reach the simulated desktop through `container`, which is null until then.
class ShortcutRoadTest : public ::testing::Test {
protected:
    // The variables are set here so that they are in force before start() builds the container.
    // Both point into the test's own folder, which keeps the settings of the user running the
    // tests out of it.
    ShortcutRoadTest() {
        environment_.set("XDG_CONFIG_HOME", (root_ / "config").string());
        environment_.set("XDG_DATA_HOME", (root_ / "data").string());
        write(root_ / "desktop.yaml", desktopDescription);
    }
    // The body of the destructor runs before any member is destroyed, so the program stops while
    // its folder and its environment are still there. `container` is null when a test ended before
    // start() built it.
    ~ShortcutRoadTest() override {
        if (container) container->stop();
    }

    // Writes the settings file and starts the program on the desktop description.
    void start(std::string_view profileSettings) {
        // The folder name is worked out from the current bundle identifier rather than written
        // out, so the file lands where this variant of the program reads its settings under
        // XDG_CONFIG_HOME.
        const fs::path folder = root_ / "config" / appVariantDisplayName(currentBundleIdentifier());
        fs::create_directories(folder);
        write(folder / "settings.json", settingsFile(profileSettings));
        // The settings file and the desktop description both have to be on disk by now: the check
        // just below reads the result of loading the settings before start() is called.
        container = std::make_unique<AppContainer>(
            AppContainerOptions{.desktopFile = root_ / "desktop.yaml", .executable = fs::path("/bin/sh"),
                                .commandSocketPath = (root_ / "command.sock").string()});
        // A file with a mistake in it stops here with its load error, not later as a shortcut that
        // never fires. The error is only dereferenced when there is one, as the message is built
        // on failure. A failing ASSERT leaves this function alone, not the test that called it.
        ASSERT_FALSE(container->settings().lastLoadError()) << *container->settings().lastLoadError();
        container->start();
    }

    // The user presses the key with the shortcut modifiers held.
    void pressHyper(os::KeyCode key) { desktop().keyboard().typeChord({vk::command, vk::control, vk::option}, key); }

    // Valid only after start(), as it dereferences `container`.
    os::SimulatedDesktop& desktop() { return container->desktop(); }
    std::string frontmostName() {
        const auto pid = desktop().frontmostApp();
        return pid ? desktop().app(*pid).state.name.value_or("") : "<none>";
    }
    // Asks for the focused window of the app in front only. Each app in the description has a
    // focused window of its own, so a focused window alone does not say what the user sees.
    std::string focusedTitle() {
        const auto pid = desktop().frontmostApp();
        const auto window = pid ? desktop().focusedWindow(*pid) : std::nullopt;
        return window ? desktop().window(*window).state.title.value_or("") : "<none>";
    }
    // Serves the event loop until the app's window is the focused one in front.
    bool waitForFocus(const std::string& app, const std::string& title) {
        // Both halves are needed: Editor has two windows, so its name alone would not show which
        // of them was reached, and a title alone would not name the app.
        return testing::processEventsUntil([&] { return frontmostName() == app && focusedTitle() == title; });
    }
    // The user clicks a window, and the program's focus observer hears of it.
    void userFocuses(const std::string& title) {
        // The title has to be one from `desktopDescription`, as the result of the lookup is
        // dereferenced unchecked.
        desktop().focusWindow(*desktop().windowTitled(title));
        const auto recorded = [&] {
            // There may be no entry at the cursor yet, hence the null check before the title is
            // compared.
            const auto* entry = container->coordinator().collaborators().history.windowFocusHistory().entryAtCursor();
            return entry && entry->fingerprint.title == title;
        };
        // Waiting here keeps the history complete: with a second focus change before the observer
        // had recorded the first, a window could be missing from the steps a test walks back
        // through.
        ASSERT_TRUE(testing::processEventsUntil(recorded)) << "The history never saw " << title;
    }

    // Null until start() has built it.
    std::unique_ptr<AppContainer> container;

private:
    static void write(const fs::path& file, std::string_view text) {
        std::ofstream stream(file, std::ios::binary);
        stream << text;
    }

    // Has to stand before `root_`, whose initializer reads the path from it; members are
    // initialized in the order of their declaration.
    testing::TemporaryDirectory temporary_;
    fs::path root_ = temporary_.path();
    testing::ScopedEnvironment environment_;
};

// Editor starts behind Browser with Draft as its focused window, so the press has to bring the app
// forward and land on Draft, not on Outline.
TEST_F(ShortcutRoadTest, AnAppShortcutPressFocusesTheAppsWindow) {
    start(std::string(R"("bindings": [)") + std::string(editorBinding) + "]");
    ASSERT_EQ(frontmostName(), "Browser");
    pressHyper(vk::e);
    ASSERT_TRUE(waitForFocus("Editor", "Draft")) << frontmostName() << " / " << focusedTitle();
    EXPECT_EQ(container->coordinator().lastActionSummary(), "Focused Draft");

    // The same shortcut with Caps Lock as the built-in Hyper key, after the user went back.
    desktop().activateApp(502);
    // Browser has to be in front again before the second press; otherwise the last wait could be
    // met by what the first press left behind.
    ASSERT_TRUE(waitForFocus("Browser", "Start Page"));
    auto& keyboard = desktop().keyboard();
    keyboard.pressKey(vk::capsLock);
    // The modifiers of the Hyper key come down while the event loop runs, not within pressKey().
    // An E tapped before that would arrive without them and match no shortcut.
    ASSERT_TRUE(testing::processEventsUntil([&] { return keyboard.keyState(os::EventSourceStateID::combinedSessionState, vk::command); })) << "Hyper never went down";
    keyboard.tapKey(vk::e);
    // Caps Lock is let go only after E, so the whole tap falls within the time it is held.
    keyboard.releaseKey(vk::capsLock);
    ASSERT_TRUE(waitForFocus("Editor", "Draft")) << frontmostName() << " / " << focusedTitle();
}

// The three focus changes leave the history as Draft, Inbox, Start Page with the cursor on the
// last. Back goes to Inbox, back again to Draft, and forward to Inbox.
TEST_F(ShortcutRoadTest, HistoryBackAndForwardWalkTheWindowsTheFocusObserverSaw) {
    start(R"("windowHistoryBackShortcut": "[", "windowHistoryForwardShortcut": "]")");
    userFocuses("Draft");
    userFocuses("Inbox");
    userFocuses("Start Page");

    pressHyper(vk::leftBracket);
    ASSERT_TRUE(waitForFocus("Mail", "Inbox")) << frontmostName() << " / " << focusedTitle();
    pressHyper(vk::leftBracket);
    ASSERT_TRUE(waitForFocus("Editor", "Draft")) << frontmostName() << " / " << focusedTitle();
    pressHyper(vk::rightBracket);
    // Forward only has somewhere to go if the two steps back moved the cursor and kept the later
    // entries. Had they been recorded as new visits, Inbox would not be the next one.
    ASSERT_TRUE(waitForFocus("Mail", "Inbox")) << frontmostName() << " / " << focusedTitle();
}

// Browser is in front and is no member of the group, so the first press goes to the first member,
// Editor. The second goes to Mail, and the third wraps round to Editor.
TEST_F(ShortcutRoadTest, AShortcutGroupCyclesThroughItsRunningMembers) {
    start(R"("shortcutGroups": [{"id": "55555555-5555-4555-8555-555555555555", "name": "Work", "keyBinding": "G",
        "cycleMode": "runningApps", "displayOrder": 0, "members": [
            {"bundleIdentifier": "org.example.editor", "fallbackName": "Editor"},
            {"bundleIdentifier": "org.example.mail", "fallbackName": "Mail"}]}])");
    pressHyper(vk::g);
    // Each press waits for the one before it to take effect, so the cycle goes on from the app it
    // has just reached.
    ASSERT_TRUE(testing::processEventsUntil([&] { return frontmostName() == "Editor"; })) << frontmostName();
    pressHyper(vk::g);
    ASSERT_TRUE(testing::processEventsUntil([&] { return frontmostName() == "Mail"; })) << frontmostName();
    pressHyper(vk::g);
    ASSERT_TRUE(testing::processEventsUntil([&] { return frontmostName() == "Editor"; })) << frontmostName();
}

// Outline is not the focused window of Editor, so reaching it shows that the shortcut leads to the
// window itself; merely activating the app would bring up Draft.
TEST_F(ShortcutRoadTest, ATemporaryShortcutFiresForTheWindowItWasGiven) {
    start("");
    // The user gives Editor's Outline window a temporary key, as the command interface does.
    auto& coordinator = container->coordinator();
    coordinator.applicationCatalog().refreshRunningApps();
    // 501 is the pid of Editor in `desktopDescription`.
    const auto editor = container->applications().provider().applicationProvider().runningApplicationForPID(501);
    ASSERT_TRUE(editor);
    const auto windows = container->windows().provider().windows(*editor, true, false);
    // The iterator points into `windows`, which therefore has to stay alive and unchanged until
    // the shortcut is saved.
    const auto outline = std::ranges::find_if(windows, [](const WindowSnapshot& w) { return w.title == "Outline"; });
    ASSERT_NE(outline, windows.end());
    // The key is given twice, as a key code and as its label, and the two have to name the same
    // key. The target is a fingerprint made from the window and its app together.
    ASSERT_EQ(coordinator.collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::t, "T", *editor,
                                                TransientShortcutTarget::window(windowFingerprint(SelectedWindow{*outline, *editor}))),
              TemporaryShortcutAssignmentResult::assigned);

    pressHyper(vk::t);
    ASSERT_TRUE(waitForFocus("Editor", "Outline")) << frontmostName() << " / " << focusedTitle();
}

// Searched by the visual tree: list delegates and loaded pages hang from their items there.
QQuickItem* findItem(QQuickItem* from, const QString& objectName) {
    // Passing null through lets lookups be nested: when the row is not there yet, the search for
    // the recorder inside it gives null as well.
    if (from == nullptr || from->objectName() == objectName) return from;
    for (auto* child : from->childItems()) {
        // Goes depth first and stops at the first match, so for a name that is repeated in every
        // row the search has to start from the right row.
        if (auto* found = findItem(child, objectName)) return found;
    }
    return nullptr;
}

// Starts without any binding, so the single one found later can only come from the recording. The
// test then follows it from the settings to the registered hot key, to the focused window, and
// back out again.
TEST_F(ShortcutRoadTest, AShortcutRecordedInTheSettingsWindowFiresAndItsRemovalUnregistersIt) {
    start("");
    // Chosen before the window opens, so that the page with the app rows is the one shown.
    container->settingsRouter().selection().set(SettingsSection::apps);
    // A local of the test, so it is destroyed before the fixture's container, which it points to.
    SettingsScene scene(nullptr, container.get());
    scene.openWindow();
    auto& window = *scene.window();
    // Looked up again on every call, because list rows can be made anew when the settings change
    // and a kept pointer could then dangle.
    const auto editorRecorder = [&] {
        return findItem(findItem(window.rootObject(), QStringLiteral("appRow_Editor")), QStringLiteral("appRowRecorder"));
    };
    ASSERT_TRUE(testing::processEventsUntil([&] { return editorRecorder() != nullptr; })) << "Editor was never listed";
    const auto click = [&](QQuickItem* target) {
        // The click goes to the middle of the item, turned from the item's own coordinates into
        // those of the window, which mouseClick() expects.
        QTest::mouseClick(&window, Qt::LeftButton, {}, target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        QCoreApplication::processEvents();
    };
    click(editorRecorder());
    ASSERT_TRUE(editorRecorder()->property("isRecording").toBool());
    // The E key as an X11 keyboard delivers it (XKB key code 26).
    for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // No modifiers are held while recording: the recorder takes the bare key, and pressHyper()
        // supplies the modifiers later.
        QKeyEvent event(type, Qt::Key_E, Qt::NoModifier, 26, 0, 0, QStringLiteral("e"));
        QCoreApplication::sendEvent(&window, &event);
    }
    QCoreApplication::processEvents();

    const auto& bindings = container->settings().settings().bindings;
    ASSERT_EQ(bindings.size(), 1U);
    EXPECT_EQ(bindings.front().app.bundleIdentifier, "org.example.editor");
    EXPECT_EQ(bindings.front().keyBinding.key, "E");
    // Compares the key code alone, which is enough here because no other shortcut in this test
    // uses E.
    const auto editorKeyIsRegistered = [&] {
        return std::ranges::any_of(desktop().keyboard().hotKeys().registeredHotKeys(),
                                   [](const auto& hotKey) { return hotKey.keyCode == vk::e; });
    };
    EXPECT_TRUE(editorKeyIsRegistered());
    pressHyper(vk::e);
    ASSERT_TRUE(waitForFocus("Editor", "Draft")) << frontmostName() << " / " << focusedTitle();

    // The button is searched for inside Editor's recorder only. It has to be visible, or the click
    // would land on whatever else lies at that point.
    auto* remove = findItem(editorRecorder(), QStringLiteral("shortcutRecorderRemoveButton"));
    ASSERT_TRUE(remove != nullptr && remove->isVisible());
    click(remove);
    EXPECT_TRUE(container->settings().settings().bindings.empty());
    EXPECT_FALSE(editorKeyIsRegistered());
}

}  // namespace
}  // namespace torvane::shortcut_road_tests

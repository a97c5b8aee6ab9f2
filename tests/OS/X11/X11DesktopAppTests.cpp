// Apps on the X11 desktop: the notifications of windows and apps coming and going, and launching
// from a desktop entry.

#include <signal.h>

#include <fstream>

#include "OS/AccessibilityNames.hpp"
#include "OS/X11/X11DesktopTestSupport.hpp"
#include "Platform/Applications/InstalledApplicationScanner.hpp"

namespace torvane::os::x11_desktop_app_tests {
namespace {

class X11DesktopAppTest : public X11DesktopTest {};

// One client process opens two windows, closes one and then quits, so the end of a window and the
// end of an app are seen apart. The vectors are declared before the subscriptions whose handlers
// refer to them, and so are destroyed after them.
TEST_F(X11DesktopAppTest, AClosedWindowAndAQuitAppReachTheObserversAndTheWorkspace) {
    auto& workspace = desktop().workspace();
    std::vector<WorkspaceNotification> launched;
    std::vector<WorkspaceNotification> terminated;
    auto launches = workspace.observe(WorkspaceNotificationName::didLaunchApplication,
                                      [&](const WorkspaceNotification& note) { launched.push_back(note); });
    auto terminations = workspace.observe(WorkspaceNotificationName::didTerminateApplication,
                                          [&](const WorkspaceNotification& note) { terminated.push_back(note); });
    auto& client = startApp();
    // Opened before the accessibility observer exists, so its creation is not among the
    // notifications heard below. It also keeps the app running once the other window closes.
    const auto kept = open(client, "Notes", "0", Rect(60, 60, 400, 300), "Kept");
    ASSERT_TRUE(settle([&] { return launched.size() == 1; }));
    EXPECT_EQ(launched[0].application->processIdentifier, client.pid());
    EXPECT_EQ(launched[0].application->localizedName, "Notes");
    // No desktop entry describes it: its window class names it, the same in every run.
    EXPECT_EQ(launched[0].application->bundleIdentifier, "notes");

    auto& ax = desktop().accessibility();
    const auto application = ax.applicationElement(client.pid());
    std::vector<std::pair<AXElement, std::string>> heard;
    // The name arrives as a view and is copied into a string, because the list is read long after
    // the handler has returned.
    auto observer = ax.createObserver(client.pid(), [&](const AXElement& element, std::string_view name) {
        heard.emplace_back(element, std::string(name));
    });
    ASSERT_TRUE(observer);
    // The names are registered on the application element, yet what is heard carries the element
    // of the window concerned.
    for (const auto name : {AXNotification::windowCreated, AXNotification::elementDestroyed, AXNotification::titleChanged}) {
        ASSERT_EQ((*observer)->addNotification(application, name), AXError::success);
    }
    EXPECT_EQ((*observer)->addNotification(application, "AXNoSuchNotification"), AXError::notificationUnsupported);

    const auto closed = open(client, "Notes", "0", Rect(90, 90, 400, 300), "Closed soon");
    // The window has to be active before the next step: its element is taken from the app's
    // focused window, which could otherwise still be the first one.
    ASSERT_TRUE(settle([&] { return desktop().activeWindow() == closed; }));
    const auto closedElement =
        std::get<AXElement>(ax.copyAttributeValue(application, AXAttribute::focusedWindow).value());
    EXPECT_EQ(ax.copyAttributeValue(closedElement, AXAttribute::title).value(), AXValue(std::string("Closed soon")));
    // The rename goes out before the close, and each command's answer is read before the next is
    // sent. Waiting for the later notification, the destroyed element, therefore covers the title
    // change too.
    client.writeLine("title " + std::to_string(kept) + " Kept and renamed");
    EXPECT_EQ(client.readLine(), "ok");
    client.writeLine("close " + std::to_string(closed));
    EXPECT_EQ(client.readLine(), "closed " + std::to_string(closed));
    ASSERT_TRUE(settle([&] {
        return std::ranges::find(heard, std::pair(closedElement, std::string(AXNotification::elementDestroyed))) != heard.end();
    }));
    // The creation comes first and carries the same element as the destruction, so an observer can
    // match the two by comparing elements.
    EXPECT_EQ(heard.front(), std::pair(closedElement, std::string(AXNotification::windowCreated)));
    EXPECT_NE(std::ranges::find(heard, std::string(AXNotification::titleChanged), &std::pair<AXElement, std::string>::second),
              heard.end());
    // An element kept after its window is gone reports an error instead of its last title.
    EXPECT_EQ(ax.copyAttributeValue(closedElement, AXAttribute::title).error(), AXError::invalidUIElement);
    // One window is still open, so closing the other must not count as the app quitting.
    EXPECT_TRUE(terminated.empty());

    client.writeLine("quit");
    EXPECT_EQ(client.readLine(), "bye");
    ASSERT_TRUE(settle([&] { return terminated.size() == 1; }));
    EXPECT_EQ(terminated[0].application->processIdentifier, client.pid());
    EXPECT_TRUE(terminated[0].application->isTerminated);
    // By the time the notification is heard the app has left the workspace, so observers must take
    // what they need from the record in the note. The element made for the app at the start is
    // invalid from then on as well.
    EXPECT_FALSE(workspace.runningApplication(client.pid()));
    EXPECT_EQ(ax.processIdentifier(application).error(), AXError::invalidUIElement);
}

TEST_F(X11DesktopAppTest, AnAppLaunchesFromItsDesktopEntryWithItsArgumentsWhole) {
    const auto folder = dataFolder() / "applications" / "org" / "example";
    std::filesystem::create_directories(folder);
    // The title has blanks and a shell's special characters: it must reach the app as one argument.
    std::ofstream(folder / "Launched.desktop")
        << "[Desktop Entry]\nType=Application\nName=Launched App\nIcon=launched\nStartupWMClass=Launched\n"
        << "Exec=\"" << torvane::testing::X11TestServer::clientProgram().string()
        << "\" --open \"Launched:0:120:140:420:320:Launched \\\\$(window) & more\"\n";
    // Marked NoDisplay, this entry must stay out of the scan, which is why exactly one app is
    // expected below.
    std::ofstream(dataFolder() / "applications" / "Hidden.desktop")
        << "[Desktop Entry]\nType=Application\nName=Hidden\nExec=hidden\nNoDisplay=true\n";
    auto& workspace = desktop().workspace();

    // Installed apps, as the system's scan finds them: the entry's id names the app.
    const InstalledApplicationScanner scanner(desktop().applicationFolders(), desktop().bundleReader(), workspace);
    const auto installed = scanner.scan();
    ASSERT_EQ(installed.size(), 1U);
    EXPECT_EQ(installed[0].localizedName, "Launched App");
    // The id is the path below the applications folder with dashes for slashes and no suffix:
    // org/example/Launched.desktop becomes org-example-Launched.
    EXPECT_EQ(installed[0].bundleIdentifier, "org-example-Launched");
    const auto location = workspace.urlForApplication("org-example-Launched");
    ASSERT_TRUE(location);
    EXPECT_EQ(installed[0].bundleURL->path(), *location);
    EXPECT_EQ(workspace.iconForFile(*location), "xdg-icon:launched");

    std::vector<WorkspaceNotification> launched;
    auto launches = workspace.observe(WorkspaceNotificationName::didLaunchApplication,
                                      [&](const WorkspaceNotification& note) { launched.push_back(note); });
    std::optional<RunningApplication> opened;
    std::optional<WorkspaceError> failure;
    bool completed = false;
    workspace.openApplication(*location, OpenConfiguration{}, [&](auto application, auto error) {
        opened = std::move(application);
        failure = std::move(error);
        completed = true;
    });
    // The completion may come later than the call, so events are run until the flag is set. The
    // flag is cleared before each further request, or the wait would end at once.
    ASSERT_TRUE(settle([&] { return completed; }));
    ASSERT_FALSE(failure) << failure->localizedDescription;
    ASSERT_TRUE(opened);
    // The launched app is not the test's child: it goes when the test asks it to.
    const auto pid = opened->processIdentifier;
    const auto stop = [pid] { ::kill(pid, SIGTERM); };
    EXPECT_EQ(opened->bundleIdentifier, "org-example-Launched");
    EXPECT_EQ(opened->localizedName, "Launched App");
    EXPECT_EQ(opened->bundleURL, *location);
    // Checked without another wait: the launch has to be announced by the time the completion
    // runs, and only once.
    ASSERT_EQ(launched.size(), 1U);
    EXPECT_EQ(launched[0].application->processIdentifier, pid);
    auto& ax = desktop().accessibility();
    const auto window = ax.copyAttributeValue(ax.applicationElement(pid), AXAttribute::focusedWindow);
    ASSERT_TRUE(window);
    // The file holds two backslashes before the dollar sign. The entry's string escapes make them
    // one, and the quoting rules of Exec remove that one, leaving $(window) as plain text that no
    // shell has expanded.
    EXPECT_EQ(ax.copyAttributeValue(std::get<AXElement>(*window), AXAttribute::title).value(),
              AXValue(std::string("Launched $(window) & more")));

    // Opened again while it runs, it is brought forward, not started twice.
    completed = false;
    // This completion ignores the error, so `failure` stays empty until the missing app sets it.
    // `opened` is replaced, while `stop` keeps its own copy of the process number.
    workspace.openApplication(*location, OpenConfiguration{}, [&](auto application, auto) {
        opened = std::move(application);
        completed = true;
    });
    ASSERT_TRUE(settle([&] { return completed; }));
    EXPECT_EQ(opened->processIdentifier, pid);
    EXPECT_EQ(workspace.runningApplications().size(), 1U);
    stop();
    // The signal only asks the process to end, so its departure has to be waited for.
    EXPECT_TRUE(settle([&] { return workspace.runningApplications().empty(); }));

    // A missing app is refused with the platform's error.
    completed = false;
    workspace.openApplication(dataFolder() / "applications" / "nothing.app", OpenConfiguration{}, [&](auto, auto error) {
        failure = std::move(error);
        completed = true;
    });
    ASSERT_TRUE(settle([&] { return completed; }));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 260);
}

// Folders open in the desktop's default app for "inode/directory", found among the entries; a
// default that names no installed entry is no file manager.
TEST_F(X11DesktopAppTest, TheFileManagerIsTheDesktopsDefaultAppForFolders) {
    const auto folder = dataFolder() / "applications" / "org" / "example";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Files.desktop") << "[Desktop Entry]\nType=Application\nName=Files\nExec=files %U\n";
    const auto writeTool = [&](const std::string& name, const std::string& answer) {
        const auto path = dataFolder() / name;
        // The script answers only when its arguments, joined by blanks, are exactly this query;
        // for others it prints nothing and fails. The stream is a temporary, closed at the end of
        // this statement, so the file is complete before it is made executable and run.
        std::ofstream(path) << "#!/bin/sh\n[ \"$*\" = \"query default inode/directory\" ] && echo " << answer << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    };
    auto options = server().desktopOptions(dataFolder());
    // The tool is handed over in the options at opening, so each answer needs a desktop of its own
    // rather than the fixture's.
    options.defaultApplicationTool = writeTool("answers-files", "org-example-Files.desktop");
    ManualExecutor executor;
    ManualClock clock{executor};
    auto desktop = X11Desktop::open(clock, executor, options);
    ASSERT_TRUE(desktop) << desktop.error();
    EXPECT_EQ((*desktop)->workspace().fileManager(), (FileManagerApplication{"org-example-Files", "Files"}));

    // A second script under another name leaves the one of the first desktop, still open here,
    // unchanged. No entry written by this test has the id it prints, so the answer is well formed
    // but leads to no app.
    options.defaultApplicationTool = writeTool("answers-missing", "org.gnome.Nautilus.desktop");
    auto another = X11Desktop::open(clock, executor, options);
    ASSERT_TRUE(another) << another.error();
    EXPECT_FALSE((*another)->workspace().fileManager());
}

}  // namespace
}  // namespace torvane::os::x11_desktop_app_tests

/*
 * Checks how running apps are turned into example shortcuts of one letter each, and how the
 * highlighted example moves along the list. Apps are built as snapshots, go through the letter and
 * shortcut functions and come back as text such as "Safari=S", so one comparison covers order,
 * names and letters. Letters are handed out in list order, so an app's result depends on the apps
 * before it: adding or moving an app in a test can change the letters of those that follow.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Features/Onboarding/WelcomeIntroShortcuts.hpp"

namespace torvane::welcome_intro_shortcuts_tests {
namespace {

// The process number is the same unless a test passes one, so apps with neither a bundle
// identifier nor a path need their own number here, or nothing tells them apart.
RunningAppSnapshot app(std::string name, std::optional<std::string> bundleIdentifier = std::nullopt,
                       std::optional<std::string> path = std::nullopt, os::ProcessID pid = 100) {
    RunningAppSnapshot snapshot;
    snapshot.localizedName = std::move(name);
    snapshot.bundleIdentifier = std::move(bundleIdentifier);
    if (path) snapshot.bundleURL = FileURL::fromPath(*path);
    snapshot.processIdentifier = pid;
    return snapshot;
}

std::string letters(const std::vector<char>& candidates) { return {candidates.begin(), candidates.end()}; }

// Each example's letter, as "name=L".
std::vector<std::string> assignments(const std::vector<WelcomeIntroShortcut>& shortcuts) {
    std::vector<std::string> result;
    for (const auto& shortcut : shortcuts) result.push_back(shortcut.app.localizedName + "=" + shortcut.key);
    return result;
}

TEST(WelcomeIntroShortcutsTest, AnAppNamesLettersStartWithItsWordsInitials) {
    // Initials come first, then the remaining letters in reading order, each letter once. "Éditeur
    // de texte" gives E, D, T from its words, then I, U, R, X: the accent is dropped and repeats
    // are passed over. Digits, Cyrillic and an empty name give no letter.
    const struct {
        const char* name;
        const char* candidates;
    } cases[] = {
        {"Visual Studio Code", "VSCIUALTDOE"},
        {"Safari", "SAFRI"},
        {"Éditeur de texte", "EDTIURX"},
        {"ｆｉｒｅｆｏｘ", "FIREOX"},
        {"GNU Image Manipulation Program", "GIMPNUAELTOR"},
        {"2048", ""},
        {"Терминал", ""},
        {"Files-2 (Nautilus)", "FNILESAUT"},
        {"", ""},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(letters(welcomeIntroLetterCandidates(entry.name)), entry.candidates) << entry.name;
    }
}

TEST(WelcomeIntroShortcutsTest, EachAppTakesItsFirstFreeLetter) {
    const std::vector<RunningAppSnapshot> apps{app("Safari", "com.example.safari"), app("Mail", "com.example.mail"),
                                               app("Music", "com.example.music"), app("Messages", "com.example.messages")};
    // Mail has taken M, so Music moves on to U and Messages to E, the second letters of their
    // names.
    EXPECT_EQ(assignments(makeWelcomeIntroShortcuts(apps, 5)),
              (std::vector<std::string>{"Safari=S", "Mail=M", "Music=U", "Messages=E"}));
}

// Names without plain letters take the first free one of A to Z; two copies of one app stand once;
// an app without bundle is told apart by its process.
TEST(WelcomeIntroShortcutsTest, FallbackLettersAndOneExamplePerApp) {
    const std::vector<RunningAppSnapshot> apps{
        app("Alacritty", std::nullopt, "/usr/bin/alacritty", 1), app("Alacritty", std::nullopt, "/usr/bin/alacritty", 2),
        app("2048", std::nullopt, std::nullopt, 3), app("Терминал", std::nullopt, std::nullopt, 4)};
    const auto shortcuts = makeWelcomeIntroShortcuts(apps, 5);
    EXPECT_EQ(assignments(shortcuts), (std::vector<std::string>{"Alacritty=A", "2048=B", "Терминал=C"}));
    EXPECT_EQ(shortcuts[1].id(), "pid-3");
}

TEST(WelcomeIntroShortcutsTest, AnAppFindsNoLetterOnceAllAreTaken) {
    std::vector<RunningAppSnapshot> apps;
    for (char letter = 'A'; letter <= 'Z'; ++letter) apps.push_back(app(std::string(1, letter), std::string("app.") + letter));
    apps.push_back(app("Zed", "app.zed"));
    apps.push_back(app("Another", "app.another"));
    // The limit of 40 is above the 28 apps, so the letters run out first: Zed and Another find
    // none and are left out, and Z stays last.
    const auto shortcuts = makeWelcomeIntroShortcuts(apps, 40);
    EXPECT_EQ(shortcuts.size(), 26u);
    EXPECT_EQ(shortcuts.back().app.localizedName, "Z");
}

// The row leaves out the program itself (every variant) and stops at five.
TEST(WelcomeIntroShortcutsTest, TheRowLeavesOutTheProgramAndStopsAtFive) {
    std::vector<RunningAppSnapshot> running{app("Torvane", "dev.brandvik.Torvane"), app("Torvane Debug", "dev.brandvik.Torvane.debug")};
    for (const char* name : {"Files", "Terminal", "Web", "Mail", "Music", "Photos", "Maps"}) {
        running.push_back(app(name, std::string("org.example.") + name));
    }
    // Music gets U because Mail holds M; Photos and Maps fall beyond the fifth place.
    EXPECT_EQ(assignments(welcomeIntroShortcuts(running)),
              (std::vector<std::string>{"Files=F", "Terminal=T", "Web=W", "Mail=M", "Music=U"}));
    EXPECT_TRUE(welcomeIntroShortcuts({app("Torvane", "dev.brandvik.Torvane")}).empty());
}

TEST(WelcomeIntroShortcutsTest, TheFeaturedExampleMovesOnAndWrapsAround) {
    const auto shortcuts = makeWelcomeIntroShortcuts({app("Files", "files"), app("Web", "web"), app("Mail", "mail")}, 5);
    // With nothing chosen yet the first example is taken; an empty list gives no selection, even
    // with an earlier choice.
    EXPECT_EQ(nextWelcomeIntroSelection(shortcuts, std::nullopt), "files");
    EXPECT_EQ(nextWelcomeIntroSelection(shortcuts, "files"), "web");
    EXPECT_EQ(nextWelcomeIntroSelection(shortcuts, "mail"), "files");
    EXPECT_EQ(nextWelcomeIntroSelection(shortcuts, "quit.app"), "files") << "a quit app starts the cycle again";
    EXPECT_EQ(nextWelcomeIntroSelection({}, "files"), std::nullopt);
}

}  // namespace
}  // namespace torvane::welcome_intro_shortcuts_tests

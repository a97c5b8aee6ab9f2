#include "Features/Onboarding/WelcomeAppChoices.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::welcome_app_choices_tests {
namespace {

using namespace welcomeAppChoices;

InstalledAppSnapshot app(std::string name, std::optional<std::string> identifier, std::optional<std::string> path = std::nullopt) {
    InstalledAppSnapshot snapshot;
    snapshot.localizedName = std::move(name);
    snapshot.bundleIdentifier = std::move(identifier);
    if (path) {
        snapshot.bundleURL = FileURL::fromPath(*path, true);
        snapshot.usesBundleURLForIdentity = true;
    }
    return snapshot;
}

RunningAppSnapshot running(std::string name, std::optional<std::string> identifier) {
    RunningAppSnapshot snapshot;
    snapshot.localizedName = std::move(name);
    snapshot.bundleIdentifier = std::move(identifier);
    return snapshot;
}

std::vector<std::string> names(const std::vector<InstalledAppSnapshot>& apps) {
    std::vector<std::string> result;
    for (const auto& app : apps) result.push_back(app.localizedName + (app.bundleIdentifier ? "|" + *app.bundleIdentifier : ""));
    return result;
}

// The searchable list: apps that can take a shortcut, never the program itself in any variant,
// by name ignoring case, equal names by identity key.
TEST(WelcomeAppChoicesTest, TheSearchableApps) {
    const std::vector<InstalledAppSnapshot> installed{
        app("terminal", "org.gnome.Terminal"), app("Torvane", "dev.brandvik.Torvane"),
        app("Torvane Debug", "dev.brandvik.Torvane.debug"), app("No Entry", std::nullopt),
        app("Terminal", "org.example.aterm"), app("Firefox", "firefox")};
    EXPECT_EQ(names(searchableApps(installed)),
              (std::vector<std::string>{"Firefox|firefox", "Terminal|org.example.aterm", "terminal|org.gnome.Terminal"}));
}

// "Open now" follows the running list, each app once, only apps the picker can find, matched by
// location for an app named by it, never by name for an app that has an id.
TEST(WelcomeAppChoicesTest, TheOpenApps) {
    const std::vector<InstalledAppSnapshot> installed{app("Firefox", "firefox"), app("Files", "org.gnome.Nautilus"),
                                                      app("Editor", "org.example.editor", "/opt/editor.app"),
                                                      app("Slack", "slack")};
    auto editorCopy = running("Editor", "org.example.editor");
    editorCopy.bundleURL = FileURL::fromPath("/usr/editor.app", true);
    auto editor = running("Editor", "org.example.editor");
    editor.bundleURL = FileURL::fromPath("/opt/editor.app", true);
    const std::vector<RunningAppSnapshot> apps{running("Files", "org.gnome.Nautilus"), running("Firefox", "firefox"),
                                               running("Files", "org.gnome.Nautilus"), running("Slack", std::nullopt),
                                               editorCopy, editor, running("Torvane", "dev.brandvik.Torvane")};
    EXPECT_EQ(names(openAppChoices(installed, apps, 6)),
              (std::vector<std::string>{"Files|org.gnome.Nautilus", "Firefox|firefox", "Editor|org.example.editor"}));
    EXPECT_EQ(names(openAppChoices(installed, apps, 1)), (std::vector<std::string>{"Files|org.gnome.Nautilus"}));
}

// Suggestions in table order, a row's later id standing in for a missing first one, the first copy
// of a shared id; 8 without open apps, else 4 that are not open.
TEST(WelcomeAppChoicesTest, TheSuggestions) {
    std::vector<InstalledAppSnapshot> installed{
        app("Chromium Flatpak", "org.chromium.Chromium"), app("Files", "org.gnome.Nautilus"),
        app("Firefox", "firefox"),  app("Firefox Copy", "firefox", "/opt/firefox.app"),
        app("Slack", "slack"),     app("Discord", "discord"),
        app("Zoom", "zoom"),       app("Terminal", "org.gnome.Terminal"),
        app("Code", "code"),       app("Spotify", "spotify"),
        app("GIMP", "gimp"),       app("Unknown", "org.example.unknown")};
    const auto candidates = suggestedAppCandidates(searchableApps(installed));
    EXPECT_EQ(names(candidates),
              (std::vector<std::string>{"Files|org.gnome.Nautilus", "Firefox|firefox", "Chromium Flatpak|org.chromium.Chromium",
                                        "Slack|slack", "Discord|discord", "Zoom|zoom", "Terminal|org.gnome.Terminal", "Code|code",
                                        "Spotify|spotify", "GIMP|gimp"}))
        << "the first copy in the searchable order";

    EXPECT_EQ(lists(installed, {}).suggested.size(), 8u);
    const auto open = lists(installed, {running("Firefox", "firefox"), running("Slack", "slack")});
    EXPECT_EQ(names(open.open), (std::vector<std::string>{"Firefox|firefox", "Slack|slack"}));
    EXPECT_EQ(names(open.suggested), (std::vector<std::string>{"Files|org.gnome.Nautilus", "Chromium Flatpak|org.chromium.Chromium",
                                                               "Discord|discord", "Zoom|zoom"}));
    EXPECT_EQ(suggestedAppIdentifiers().size(), 47u);
}

}  // namespace
}  // namespace torvane::welcome_app_choices_tests
